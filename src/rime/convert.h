#pragma once

#include <string>

#include "exporter/export_run.h"

namespace tabulor::rime {

/// The whole conversion: pv.txt and the source table read, the warnings about what Rime cannot
/// hold or type written to standard error, then OutBase.dict.yaml and OutBase.schema.yaml each
/// written whole, and a line about each on standard output. `place` names the file (and line)
/// being read or written, for the report of a failure.
void ConvertForRime(const std::string& in_file_name, const std::string& out_base,
                    exporter::TExportPlace& place);

}  // namespace tabulor::rime
