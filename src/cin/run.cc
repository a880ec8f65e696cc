/*
 * Plugs the .cin format into the exporters' shared frame: RunCin hands over the texts, the
 * extension and a factory for TCinFiles. The constructor plans the whole table and settles both
 * names, so the later steps only read that state. The frame then calls Warn, Refusal, Write and
 * Summary in that order, and a non-empty refusal ends the run before an output file is begun.
 */
#include "cin/run.h"

#include <memory>
#include <string>
#include <string_view>

#include "cin/cin_text.h"
#include "exporter/export_run.h"
#include "ime/cin/cin_plan.h"
#include "runtime/encoding.h"
#include "source/quoted_entry.h"

namespace tabulor::cin {
namespace {

constexpr std::string_view kUsage = "usage: tabulor-cin [--from=FORMAT] InFileName OutBase";

// One extension means one output file, so the index passed to Write and Summary is always 0 and
// both ignore it.
constexpr std::string_view kExtensions[] = {".cin"};

constexpr std::string_view kHelp =
    "Converts an input-method code table (UTF-16 source table) into a .cin table,\n"
    "which hime and gcin compile (hime-cin2gtab, gcin2tab) and OpenVanilla, PIME and\n"
    "jscin read.\n"
    "\n"
    "Reads InFileName, and pv.txt from the current directory, and writes\n"
    "  OutBase.cin  the table: UTF-8, one \"code word\" line per entry, the\n"
    "               candidates of a code highest frequency first, then in the\n"
    "               table's order\n"
    "\n"
    "Entries that a .cin reader would drop, cut or read otherwise are left out, each\n"
    "with a warning that names its source line; what no .cin reader holds\n"
    "(frequencies, phrase rules, WildChar) is named once.\n"
    "\n"
    "  -h, --help     show this help and exit\n"
    "      --version  show the version and exit\n"
    "\n"
    "Exit status: 0 the file was written (warnings or not), 1 a failure, 2 a bad\n"
    "command line.\n";

using ime::cin::CinFate;

// The .cin file of one table.
class TCinFiles : public exporter::TPlannedFiles {
 public:
  explicit TCinFiles(const exporter::TPlanInput& input)
      : table_(input.table), plan_(ime::cin::PlanCin(input.table)) {
    std::string name;
    runtime::AppendNarrowToUtf8(table_.info.Name, name);
    // Must be set before cname_, which falls back on it when nothing of the table's name is left.
    // An OutBase of "out/my.table" gives "mytable".
    ename_ = CinEname(input.out_base);
    cname_ = CinCname(name, ename_);
  }

  void Warn(exporter::TWarnings& warnings) const override {
    if (!plan_.not_carried.empty()) {
      std::string what;
      for (std::size_t i = 0; i < plan_.not_carried.size(); ++i) {
        // Joins the items as prose: two read "a and b", three "a, b and c".
        if (i != 0) what += i + 1 == plan_.not_carried.size() ? " and " : ", ";
        what += plan_.not_carried[i];
      }
      warnings.Warn(1,
                    what +
                        " are not carried over: no .cin reader has them; the candidates of a "
                        "code are written in their order",
                    "not-carried");
    }
    const source::TEntryList& list = table_.entries;
    for (const ime::cin::TCinNote& note : plan_.notes) {
      // Only a duplicate has an earlier entry to point at, so note.original is looked up for that
      // reason alone and 0 is passed for the others.
      bool repeat = note.reason == CinFate::kDuplicate;
      warnings.LeftOut(table_.LineOf(note.entry),
                       "entry " + source::QuotedEntry(list, note.entry) + " left out: " +
                           ime::cin::CinWhy(note.reason, plan_.max_code_length,
                                            repeat ? table_.LineOf(note.original) : 0),
                       ime::cin::CinKind(note.reason), repeat);
    }
  }

  std::string Refusal() const override {
    // An empty string lets the run go on. The frame asks after Warn, so the warnings about entries
    // left out come before this failure.
    if (!plan_.lines.empty()) return {};
    return "no entry is left that every .cin reader reads alike";
  }

  void Write(std::size_t, runtime::TextFile& file) const override {
    WriteCin(file, ename_, cname_, table_.entries, plan_);
  }

  std::string Summary(std::size_t, const std::string& path) const override {
    // Each note stands for one entry left out, as in Warn, so the size of the notes serves as that
    // count.
    return path + ": " + std::to_string(plan_.lines.size()) + " entries, " +
           std::to_string(plan_.keys.size()) + " keys; " + std::to_string(plan_.notes.size()) +
           " entries left out";
  }

 private:
  // Held by reference, so the table must outlive this object; in the frame's Export it is declared
  // before the plan and destroyed after it.
  const source::TLocatedTable& table_;
  ime::cin::TCinPlan plan_;
  std::string ename_;
  std::string cname_;
};

}  // namespace

int RunCin(int argc, char** argv) {
  return exporter::RunExporter(argc, argv,
                               {.name = "tabulor-cin",
                                .usage = kUsage,
                                .help = kHelp,
                                .extensions = kExtensions,
                                .plan = exporter::PlanWith<TCinFiles>});
}

}  // namespace tabulor::cin
