// Rime's dictionary read, with its schema and a table it imports, written as tabulor-rime writes
// them and read again (fuzz/reader_round_trip.h): entries in their written order (the dictionary
// written says "sort: original", so that the order of a code's candidates, not their weights,
// is what comes back), and through the schema written beside it the name, keys and longest code;
// the rules its encoder formulas give.
//
// Input: t.dict.yaml, then t.schema.yaml and u.dict.yaml (which import_tables may name "u"),
// each after a line "%%".
#include "fuzz/reader_round_trip.h"
#include "rime/dict_plan.h"
#include "rime/dict_text.h"
#include "rime/schema_text.h"

namespace tabulor::fuzz {
namespace {

constexpr const char* kFiles[] = {"t.dict.yaml", "t.schema.yaml", "u.dict.yaml"};
constexpr std::string_view kId = "t";

TWrittenTable WriteRime(const source::TLocatedTable& table, const std::string& path) {
  rime::TDictPlan plan = rime::PlanDictionary(table);
  TWrittenTable written;
  written.bytes = WriteFile(path, [&](runtime::TextFile& file) {
    rime::WriteDictionary(file, kId, table.entries, plan);
  });
  std::string schema_path =
      path.substr(0, path.size() - std::string_view(".dict.yaml").size()) + ".schema.yaml";
  written.bytes += WriteFile(schema_path, [&](runtime::TextFile& file) {
    runtime::TextWrite(file, rime::SchemaText(rime::SchemaSettings(kId, table.info, plan)));
  });
  written.lines = plan.lines;
  written.left_out = plan.left_out;
  return written;
}

constexpr TRoundTripFormat kRime{.format = import::TableFormat::kRime,
                                 .files = kFiles,
                                 .renumbers_frequencies = true,
                                 .write = WriteRime};

}  // namespace
}  // namespace tabulor::fuzz

TABULOR_READER_FUZZ_TARGET(tabulor::fuzz::kRime)
