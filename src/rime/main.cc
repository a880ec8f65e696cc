/*
 * Passes the command line to RunRime and returns its exit status.
 */
#include "rime/run.h"

int main(int argc, char** argv) { return tabulor::rime::RunRime(argc, argv); }
