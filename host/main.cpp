// mmhost: the host program (see host/README.md and host/CommandLine.h).
#include <iostream>

#include "host/Commands.h"

int main(int argc, char** argv) { return mm::host::hostMain(argc, argv, std::cout, std::cerr); }
