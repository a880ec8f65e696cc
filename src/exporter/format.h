// An output format of the exporters: its name, the files it writes, and how it plans them.
#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "exporter/warnings.h"
#include "runtime/text_file.h"
#include "source/located_table.h"

namespace tabulor::exporter {

/// What a format makes of one table, worked out before any file is written: the frame asks it
/// for its warnings, then has it write each file, then for a line about each.
class TPlannedFiles {
 public:
  virtual ~TPlannedFiles() = default;

  /// Gives the warnings about what the files leave out, change or cannot type, in order.
  virtual void Warn(TWarnings& warnings) const = 0;
  /// Why no file can be written at all, once the warnings are out; "" when they can.
  virtual std::string Refusal() const { return {}; }
  /// Whether the `index`-th file is written at all; one that is not is left as it was.
  virtual bool Writes(std::size_t /*index*/) const { return true; }
  /// Writes the `index`-th file.
  virtual void Write(std::size_t index, runtime::TextFile& file) const = 0;
  /// The summary's line about that file, written at `path`.
  virtual std::string Summary(std::size_t index, const std::string& path) const = 0;
};

/// What a plan is made from: the table read, and the names the run was given.
struct TPlanInput {
  const source::TLocatedTable& table;
  const std::string& in_file_name;
  const std::string& out_base;
};

/// A format, as its program tells the frame.
struct TFormat {
  std::string_view name{};  ///< the program's name
  std::string_view usage{};
  std::string_view help{};
  /// What follows OutBase in the names of the files written, such as ".txt", in the order of
  /// TPlannedFiles::Write.
  std::span<const std::string_view> extensions{};
  /// The paths of the files written, in the order of TPlannedFiles::Write, made from the second
  /// operand, all in one folder; where null, the operand followed by each of `extensions`.
  std::vector<std::string> (*paths)(const std::string& out) = nullptr;
  /// What the usage line calls the second operand, for the messages that refuse it.
  std::string_view out_name = "OutBase";
  std::unique_ptr<TPlannedFiles> (*plan)(const TPlanInput& input) = nullptr;
};

/// The plan of a format whose planned files are a `Files`, made from the input: what
/// TFormat::plan takes.
template <typename Files>
std::unique_ptr<TPlannedFiles> PlanWith(const TPlanInput& input) {
  return std::make_unique<Files>(input);
}

}  // namespace tabulor::exporter
