/*
 * Hands the command line to RunFcitx5 and returns its exit status.
 */
#include "fcitx5/run.h"

int main(int argc, char** argv) { return tabulor::fcitx5::RunFcitx5(argc, argv); }
