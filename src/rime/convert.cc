/*
 * Runs a whole conversion: it reads the frequencies and the source table, plans the dictionary,
 * prints the warnings, then writes the dictionary and the schema. One plan feeds both files, so
 * the keys and the code length in the schema agree with the dictionary's lines. `place` moves
 * along from file to file, so that a caller who catches a failure can tell which file it concerns.
 * Both checks that refuse a table come before any output file is opened.
 */
#include "rime/convert.h"

#include "freq/frequency_list.h"
#include "ime/rime/config_text.h"
#include "rime/dict_plan.h"
#include "rime/dict_text.h"
#include "rime/out_base.h"
#include "rime/schema_text.h"
#include "rime/warnings.h"
#include "runtime/atomic_file.h"
#include "runtime/encoding.h"
#include "runtime/failure.h"
#include "runtime/text_file.h"
#include "source/located_table.h"

namespace tabulor::rime {
namespace {

TSchemaSettings SchemaSettingsFor(const source::TMBInfo& info, const std::string& out_base,
                                  const TDictPlan& plan) {
  TSchemaSettings settings;
  settings.id = SchemaId(out_base);
  runtime::AppendNarrowToUtf8(info.Name, settings.name);
  // Rime reads a noncharacter as U+FFFD however it is written.
  if (ime::rime::HoldsNoncharacter(settings.name))
    settings.name = ime::rime::NamedNoncharacters(settings.name);
  // Tested last, on the converted text, so a table without a name is shown under the schema's id.
  if (settings.name.empty()) settings.name = settings.id;
  settings.alphabet = plan.keys.Alphabet();
  settings.delimiter = plan.keys.Delimiter();
  settings.punctuation = plan.keys.Punctuation();
  settings.max_code_length = plan.max_code_length;
  settings.encoder = !plan.rules.empty();
  return settings;
}

// The lines of the description values that the warnings name.
TValueLines ValueLinesOf(const source::TLocatedTable& table) {
  // The values are matched by position, so their order has to follow TValueLines.
  return {table.LineOfKey("ce2"), table.LineOfKey("ce3"), table.LineOfKey("ca4"),
          table.LineOfKey("WildChar"), table.LineOfKey("Name")};
}

}  // namespace

void ConvertForRime(const std::string& in_file_name, const std::string& out_base,
                    exporter::TExportPlace& place) {
  // pv.txt, then the source table with every entry's frequency and source line.
  source::TLocatedTable table;
  {
    // The frequencies live only as long as this block, so nothing in the table may refer to them
    // later.
    freq::TFrequencyList frequencies;
    exporter::LoadFrequencies(frequencies, place);
    exporter::ReadTable(in_file_name, frequencies, table, place);
  }
  place = exporter::TExportPlace{in_file_name, 0};
  if (table.entries.Count() == 0) {
    throw runtime::Failure(runtime::FailureKind::kListIndex, "the table has no entries");
  }
  // What the dictionary holds, and the warnings about what it leaves out.
  TDictPlan plan = PlanDictionary(table.info, table.rule, table.entries);
  auto line_of = [&table](std::size_t entry) { return table.LineOf(entry); };
  // Written before the check of the keys, so the reasons for dropped entries are seen even when
  // the conversion then stops.
  for (const std::string& warning :
       PlanWarnings(in_file_name, table.info, ValueLinesOf(table), table.entries, plan, line_of)) {
    exporter::WriteWarning(warning);
  }
  if (plan.keys.Alphabet().empty()) {
    throw runtime::Failure(runtime::FailureKind::kListIndex,
                           "no key characters: UsedCodes and the codes left in hold none that "
                           "Rime's speller takes (printable ASCII)");
  }
  // The two files, each written whole under a temporary name and renamed into place once both
  // are complete.
  std::string id = SchemaId(out_base);
  // Set before the file object exists, so that a failure to create the file is already put down to
  // it.
  place = exporter::TExportPlace{DictionaryPath(out_base), 0};
  runtime::TAtomicFile dictionary(place.file);
  WriteDictionary(dictionary.File(), id, table.entries, plan);
  // Closed while `place` still names the dictionary, before the schema takes its turn.
  dictionary.Close();
  place = exporter::TExportPlace{SchemaPath(out_base), 0};
  runtime::TAtomicFile schema(place.file);
  runtime::TextWrite(schema.File(), SchemaText(SchemaSettingsFor(table.info, out_base, plan)));
  schema.Close();
  // `place` was left at the schema, so it has to go back for the dictionary's own commit.
  place = exporter::TExportPlace{dictionary.Target(), 0};
  dictionary.Commit();
  place = exporter::TExportPlace{schema.Target(), 0};
  schema.Commit();
  // Both files are in place; a failure from here on concerns neither.
  place = exporter::TExportPlace{};
  exporter::WriteSummary(dictionary.Target() + ": " + std::to_string(plan.lines.size()) +
                         " entries, " + std::to_string(plan.rules.size()) + " rules; " +
                         std::to_string(plan.left_out) + " entries and " +
                         std::to_string(plan.refused_rules.size()) + " rules left out");
  exporter::WriteSummary(schema.Target() + ": the schema \"" + id + "\" for Rime");
}

}  // namespace tabulor::rime
