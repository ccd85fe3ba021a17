// The program file: hands control to the runtime's application object.
#include "entry.hpp"
#include "runtime/program.hpp"

int main(int argc, char** argv) { return rt::RunApplication(argc, argv, app::ProgramEntry); }
