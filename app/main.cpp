#include "app/EntryPoint.h"

int main(int argc, char** argv) {
  return zantor::RunProgram(argc, argv);
}
