/*
 * Passes the command line to RunCin and returns its exit status.
 */
#include "cin/run.h"

int main(int argc, char** argv) { return tabulor::cin::RunCin(argc, argv); }
