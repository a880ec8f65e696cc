#include "rime/run.h"

#include <string_view>

#include "exporter/export_run.h"
#include "rime/convert.h"
#include "rime/out_base.h"

namespace tabulor::rime {
namespace {

constexpr std::string_view kUsage = "usage: tabulor-rime InFileName OutBase";

constexpr std::string_view kHelp =
    "Converts an input-method code table (UTF-16 source table) into a dictionary and a\n"
    "schema for Rime, which every Rime front end compiles when it deploys.\n"
    "\n"
    "Reads InFileName and pv.txt from the current directory, and writes\n"
    "  OutBase.dict.yaml    the dictionary: every entry, its frequency as weight\n"
    "  OutBase.schema.yaml  the schema, whose id is OutBase's last part\n"
    "\n"
    "Entries that Rime would drop are left out, each with a warning that names its source\n"
    "line; so are phrase rules it cannot express. Entries it cannot type are warned of.\n"
    "\n"
    "  -h, --help     show this help and exit\n"
    "      --version  show the version and exit\n"
    "\n"
    "Exit status: 0 the files were written (warnings or not), 1 a failure, 2 a bad command "
    "line.\n";

}  // namespace

int RunRime(int argc, char** argv) {
  exporter::TExporter exporter;
  exporter.name = "tabulor-rime";
  exporter.usage = kUsage;
  exporter.help = kHelp;
  exporter.extensions = kOutputExtensions;
  exporter.convert = ConvertForRime;
  return exporter::RunExporter(argc, argv, exporter);
}

}  // namespace tabulor::rime
