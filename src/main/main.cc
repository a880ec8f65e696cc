/*
 * Hands the arguments to RunTabulor and exits with its status.
 */
#include "main/driver.h"

int main(int argc, char** argv) { return tabulor::main::RunTabulor(argc, argv); }
