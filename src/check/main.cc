/*
 * Hands the command line to RunCheck and returns its exit status.
 */
#include "check/run_check.h"

int main(int argc, char** argv) { return tabulor::check::RunCheck(argc, argv); }
