/*
 * Builds the output names from OutBase by string work alone: "out/abc" gives "out/abc.dict.yaml",
 * "out/abc.schema.yaml" and the id "abc".
 */
#include "rime/out_base.h"

namespace tabulor::rime {

std::string DictionaryPath(std::string_view out_base) {
  return std::string(out_base) + std::string(kOutputExtensions[0]);
}

std::string SchemaPath(std::string_view out_base) {
  return std::string(out_base) + std::string(kOutputExtensions[1]);
}

std::string SchemaId(std::string_view out_base) {
  std::size_t slash = out_base.rfind('/');
  // Without a slash the whole of OutBase is the id.
  return std::string(out_base.substr(slash == std::string_view::npos ? 0 : slash + 1));
}

}  // namespace tabulor::rime
