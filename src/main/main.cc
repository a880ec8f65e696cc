#include "main/driver.h"

int main(int argc, char** argv) { return tabulor::RunTabulor(argc, argv); }
