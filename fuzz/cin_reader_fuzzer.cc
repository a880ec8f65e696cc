// A .cin file read, written as tabulor-cin writes it and read again (fuzz/reader_round_trip.h):
// entries in their written order (codes in lower case unless the file keeps their case), the
// name as %cname and the keys.
#include "cin/cin_text.h"
#include "fuzz/reader_round_trip.h"
#include "ime/cin/cin_plan.h"

namespace tabulor::fuzz {
namespace {

constexpr const char* kFiles[] = {"t.cin"};

TWrittenTable WriteCinTable(const source::TLocatedTable& table, const std::string& path) {
  ime::cin::TCinPlan plan = ime::cin::PlanCin(table);
  std::string name;
  runtime::AppendNarrowToUtf8(table.info.Name, name);
  std::string ename = cin::CinEname("t");
  std::string cname = cin::CinCname(name, ename);
  TWrittenTable written;
  written.bytes = WriteFile(path, [&](runtime::TextFile& file) {
    cin::WriteCin(file, ename, cname, table.entries, plan);
  });
  written.lines = plan.lines;
  written.left_out = plan.notes.size();
  written.fold_code_case = !plan.keep_key_case;
  return written;
}

constexpr TRoundTripFormat kCin{
    .format = import::TableFormat::kCin, .files = kFiles, .write = WriteCinTable};

}  // namespace
}  // namespace tabulor::fuzz

TABULOR_READER_FUZZ_TARGET(tabulor::fuzz::kCin)
