/*
 * Passes the command line to RunSourceFormat and exits with its status.
 */
#include "source_format/run.h"

int main(int argc, char** argv) { return tabulor::source_format::RunSourceFormat(argc, argv); }
