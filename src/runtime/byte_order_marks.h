// The byte-order marks of the files the programs read.
#pragma once

#include <string_view>

namespace tabulor::runtime {

/// The byte-order mark as one UTF-16 unit: the first unit of a source table, stored low byte
/// first (the bytes FF FE).
inline constexpr char16_t kUtf16ByteOrderMark = 0xFEFF;
/// The same mark in UTF-8, with which an editor may begin pv.txt or header.txt.
inline constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

}  // namespace tabulor::runtime
