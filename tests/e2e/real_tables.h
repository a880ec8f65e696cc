// The real tables of other input methods that the tests read, and the text their own tools make
// of the binary ones.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "import/table_format.h"

namespace tabulor::testing {

/// A real table: its format once in text, the file, and the command that turns a binary one
/// into text at $OUT ("" for a table read as it is).
struct TRealTable {
  const char* name;
  import::TableFormat format;
  std::string path;
  std::string command;
};

/// Where .ci/fcitx4_tools.sh unpacked fcitx4's mb2txt and tables.
inline std::string Fcitx4Folder() { return TABULOR_FCITX4_DIR; }

inline std::vector<TRealTable> RealTables() {
  using import::TableFormat;
  const std::string fcitx4 = Fcitx4Folder();
  const std::string mb2txt = "LD_LIBRARY_PATH='" + fcitx4 + "/usr/lib/x86_64-linux-gnu' '" +
                             fcitx4 + "/usr/bin/mb2txt' \"$IN\" > \"$OUT\"";
  return {
      {"rime wubi86", TableFormat::kRime, "/usr/share/rime-data/wubi86.dict.yaml", ""},
      {"rime cangjie5", TableFormat::kRime, "/usr/share/rime-data/cangjie5.dict.yaml", ""},
      {"scim Wubi", TableFormat::kScim, "/usr/share/scim/tables/Wubi.bin",
       "scim-make-table \"$IN\" -o \"$OUT\""},
      {"libime cns11643", TableFormat::kLibime, "/usr/share/fcitx5/table/cns11643.main.dict",
       "libime_tabledict -d \"$IN\" \"$OUT\""},
      // hime-gtab2cin writes whatever its memory holds as %ename for a table that has no
      // English name (bytes that differ run by run, seldom UTF-8, line ends among them): the
      // lines before %cname are dropped.
      {"cin cj5", TableFormat::kCin, "/usr/share/hime/table/cj5.gtab",
       "hime-gtab2cin -i \"$IN\" -o \"$OUT\" && sed -i '/^%cname/,$!d' \"$OUT\""},
      // fcitx4's tables, unpacked with mb2txt beside them (.ci/fcitx4_tools.sh).
      {"fcitx4 wbx", TableFormat::kLibime, fcitx4 + "/usr/share/fcitx/table/wbx.mb", mb2txt},
      {"fcitx4 cj", TableFormat::kLibime, fcitx4 + "/usr/share/fcitx/table/cj.mb", mb2txt},
  };
}

/// The text of `real` in `folder`: its own file, or the one its tool makes there. "" with the
/// reason in `skipped` where the table or its tool is missing.
inline std::string RealTableText(const TRealTable& real, const std::string& folder,
                                 std::string& skipped) {
  if (!std::filesystem::exists(real.path)) {
    skipped = real.path + " is missing";
    return "";
  }
  if (real.command.empty()) return real.path;
  std::string text = folder + "/" + std::filesystem::path(real.path).stem().string() + ".in";
  std::string command = "export LC_ALL=C.UTF-8; IN='" + real.path + "' OUT='" + text + "'; " + "(" +
                        real.command + ") > /dev/null 2>&1";
  if (std::system(command.c_str()) != 0 || !std::filesystem::exists(text)) {
    skipped = "the tool that turns " + real.path + " into text is missing or failed";
    return "";
  }
  return text;
}

}  // namespace tabulor::testing
