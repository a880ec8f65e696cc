// The names of the files that OutBase gives for Rime.
#pragma once

#include <string>
#include <string_view>

namespace tabulor::rime {

/// What follows OutBase in the names of the dictionary and of the schema.
inline constexpr std::string_view kOutputExtensions[] = {".dict.yaml", ".schema.yaml"};

/// The dictionary and the schema that OutBase names.
std::string DictionaryPath(std::string_view out_base);
std::string SchemaPath(std::string_view out_base);
/// The schema's id and the dictionary's name: OutBase's last part.
std::string SchemaId(std::string_view out_base);

}  // namespace tabulor::rime
