/*
 * Runs the program with the standard output and error streams.
 */
#include "app/EntryPoint.h"

#include <iostream>

int main(int argc, char** argv) {
  return zantor::RunProgram(argc, argv, std::cout, std::cerr);
}
