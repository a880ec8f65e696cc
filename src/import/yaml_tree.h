// The small part of YAML that Rime's dictionaries and schemas are written in, as a tree.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tabulor::import {

/// One node of a YAML document: a scalar, a mapping or a sequence, with the line it starts on.
/// Block mappings and sequences by indentation, flow sequences ("[4, 10]"), quoted and plain
/// scalars, comments; the text of a block scalar ("|", ">") is passed over.
struct TYamlEntry;

struct TYamlNode {
  std::string scalar;
  std::vector<TYamlEntry> map;  ///< the keys and values of a mapping, in their order
  std::vector<TYamlNode> list;
  std::uint64_t line = 0;

  /// The value of `key` in this mapping, or nullptr.
  const TYamlNode* Find(std::string_view key) const;
  /// The value at a path of keys joined by "/", such as "speller/alphabet", or nullptr.
  const TYamlNode* At(std::string_view path) const;
};

/// One key of a mapping and its value.
struct TYamlEntry {
  std::string key;
  TYamlNode value;
};

/// One line of a YAML document and its number in the file.
struct TYamlLine {
  std::string text;
  std::uint64_t number = 0;
};

/// The document made of `lines`.
TYamlNode ParseYaml(const std::vector<TYamlLine>& lines);

}  // namespace tabulor::import
