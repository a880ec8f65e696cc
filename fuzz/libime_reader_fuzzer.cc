// libime's and fcitx4's text table read, written as tabulor-fcitx5 writes it and read again
// (fuzz/reader_round_trip.h): entries in their written order, keys, longest code and rules.
#include "fcitx5/table_plan.h"
#include "fcitx5/table_text.h"
#include "fuzz/reader_round_trip.h"

namespace tabulor::fuzz {
namespace {

constexpr const char* kFiles[] = {"t.txt"};

TWrittenTable WriteLibime(const source::TLocatedTable& table, const std::string& path) {
  fcitx5::TTablePlan plan = fcitx5::PlanTable(table);
  TWrittenTable written;
  written.bytes = WriteFile(
      path, [&](runtime::TextFile& file) { fcitx5::WriteTableText(file, table.entries, plan); });
  written.lines = plan.data;
  written.left_out = plan.dropped.size();
  return written;
}

constexpr TRoundTripFormat kLibime{
    .format = import::TableFormat::kLibime, .files = kFiles, .write = WriteLibime};

}  // namespace
}  // namespace tabulor::fuzz

TABULOR_READER_FUZZ_TARGET(tabulor::fuzz::kLibime)
