// Lines gathered in one block of memory and written out whenever it is nearly full.
#pragma once

#include <cstddef>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <string_view>

#include "runtime/text_file.h"

namespace tabulor::runtime {

/// Gathers text for a file in a block of `size` bytes and writes the block whenever the next
/// piece would not fit: a line is copied into place with no checks of its own but the one for
/// room. What is held is written by Flush, which the writer calls once it is done (a buffer
/// dropped on a failure writes nothing more).
class TLineBuffer {
 public:
  TLineBuffer(TextFile& file, std::size_t size)
      : file_(file), size_(size), bytes_(std::make_unique_for_overwrite<char[]>(size)) {}
  TLineBuffer(const TLineBuffer&) = delete;
  TLineBuffer& operator=(const TLineBuffer&) = delete;

  /// Where `size` bytes can be put, what is held written out first where they would not fit;
  /// nullptr for more than the block holds. Commit tells where the bytes put there end.
  char* Room(std::size_t size) {
    if (size > size_ - used_) Flush();
    return size > size_ ? nullptr : bytes_.get() + used_;
  }
  void Commit(const char* end) { used_ = static_cast<std::size_t>(end - bytes_.get()); }

  /// Appends text of any length, a piece larger than the block written as it is.
  void Put(std::string_view text) {
    if (char* out = Room(text.size())) {
      std::memcpy(out, text.data(), text.size());
      used_ += text.size();
      return;
    }
    TextWrite(file_, text);
  }

  /// Appends the fields joined by `separator`, and a line end.
  void PutLine(char separator, std::initializer_list<std::string_view> fields) {
    std::size_t size = fields.size();  // the separators and the line end
    for (std::string_view field : fields) size += field.size();
    char* out = Room(size);
    if (out == nullptr) return PutLongLine(separator, fields);
    bool first = true;
    for (std::string_view field : fields) {
      if (!first) *out++ = separator;
      first = false;
      std::memcpy(out, field.data(), field.size());
      out += field.size();
    }
    *out++ = '\n';
    Commit(out);
  }

  /// Writes out what is held.
  void Flush() {
    TextWrite(file_, std::string_view(bytes_.get(), used_));
    used_ = 0;
  }

 private:
  // A line larger than the block, written as it is.
  void PutLongLine(char separator, std::initializer_list<std::string_view> fields);

  TextFile& file_;
  std::size_t size_;
  std::unique_ptr<char[]> bytes_;  // not cleared first: only what is put there is written
  std::size_t used_ = 0;
};

}  // namespace tabulor::runtime
