#pragma once

#include <string>
#include <string_view>

namespace tabulor::rime {

/// The dictionary and the schema that OutBase names.
std::string DictionaryPath(std::string_view out_base);
std::string SchemaPath(std::string_view out_base);
/// The schema's id and the dictionary's name: OutBase's last part.
std::string SchemaId(std::string_view out_base);

/// Why OutBase cannot be written, or "": it ends in "/" or names a folder, or one of its files
/// is the source table, pv.txt or header.txt (the same file, by device and inode, under any name).
std::string OutBaseRefusal(const std::string& in_file_name, const std::string& out_base);

}  // namespace tabulor::rime
