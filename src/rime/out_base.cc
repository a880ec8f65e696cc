#include "rime/out_base.h"

#include <sys/stat.h>

namespace tabulor::rime {
namespace {

bool SameFile(const std::string& first, const std::string& second) {
  struct stat a {};
  struct stat b {};
  return ::stat(first.c_str(), &a) == 0 && ::stat(second.c_str(), &b) == 0 &&
         a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool IsFolder(const std::string& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

}  // namespace

std::string DictionaryPath(std::string_view out_base) {
  return std::string(out_base) + ".dict.yaml";
}

std::string SchemaPath(std::string_view out_base) { return std::string(out_base) + ".schema.yaml"; }

std::string SchemaId(std::string_view out_base) {
  std::size_t slash = out_base.rfind('/');
  return std::string(out_base.substr(slash == std::string_view::npos ? 0 : slash + 1));
}

std::string OutBaseRefusal(const std::string& in_file_name, const std::string& out_base) {
  if (out_base.back() == '/' || IsFolder(out_base)) {
    return out_base + " is a folder; OutBase names the files to write, as in " + out_base +
           (out_base.back() == '/' ? "" : "/") + "table";
  }
  const std::string inputs[] = {in_file_name, "pv.txt", "header.txt"};
  for (const std::string& output : {DictionaryPath(out_base), SchemaPath(out_base)}) {
    for (const std::string& input : inputs) {
      if (SameFile(output, input)) {
        return output + " is " + (input == in_file_name ? "the source table" : input) +
               "; choose another OutBase";
      }
    }
  }
  return "";
}

}  // namespace tabulor::rime
