// The text of Rime's schema for a table.
#pragma once

#include <cstddef>
#include <string>

namespace tabulor::rime {

/// What the schema says of one table.
struct TSchemaSettings {
  std::string id;           ///< the schema's id, which is also the dictionary's name
  std::string name;         ///< shown in the list of schemas
  std::string alphabet;     ///< the speller's keys
  std::string delimiter;    ///< no key among them
  std::string punctuation;  ///< the keys that are ASCII punctuation
  std::size_t max_code_length = 0;
  bool encoder = false;  ///< the dictionary has rules to encode phrases by
};

/// The schema of a table input method, in the manner of Debian's own table schemas (wubi86,
/// cangjie5): the engine's components, the speller, the table translator with the encoder,
/// learning and sentences, the punctuation and bindings of the default settings. The departures:
/// the charset filter is off, so that no word of the table is hidden; the speller comes before
/// the components that take keys of their own, and the key characters are taken out of the
/// punctuation, so that every key is typed as a key.
std::string SchemaText(const TSchemaSettings& settings);

}  // namespace tabulor::rime
