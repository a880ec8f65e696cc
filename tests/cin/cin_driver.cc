// A test-only driver: the source table InFileName (with pv.txt from the current directory)
// written as the .cin file OutBase.cin, and each entry left out on standard error.
#include <clocale>
#include <cstdio>
#include <exception>
#include <string>

#include "cin/cin_plan.h"
#include "cin/cin_text.h"
#include "runtime/atomic_file.h"
#include "runtime/encoding.h"
#include "writer/export_run.h"

int main(int argc, char** argv) {
  using namespace tabulor;
  if (argc != 3) {
    std::fputs("usage: cin_driver InFileName OutBase\n", stderr);
    return 2;
  }
  std::setlocale(LC_ALL, "");
  try {
    writer::TExportPlace place;
    source::TLocatedTable table;
    {
      freq::TFrequencyList frequencies;
      writer::LoadFrequencies(frequencies, place);
      writer::ReadTable(argv[1], frequencies, table, place);
    }
    cin::TCinPlan plan = cin::PlanCin(table);
    for (const cin::TCinNote& note : plan.notes) {
      std::fprintf(stderr, "line %zu: %s\n", table.LineOf(note.entry),
                   std::string(cin::CinFateText(note.fate)).c_str());
    }
    std::string name;
    runtime::AppendNarrowToUtf8(table.info.Name, name);
    std::string ename = cin::CinEname(argv[2]);
    runtime::TAtomicFile file(std::string(argv[2]) + ".cin");
    cin::WriteCin(file.File(), ename, cin::CinCname(name, ename), table.entries, plan);
    file.Close();
    file.Commit();
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "cin_driver: %s\n", failure.what());
    return 1;
  }
  return 0;
}
