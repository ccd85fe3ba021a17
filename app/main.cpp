// The program file: hands control to the runtime's application object.
#include "app/entry.hpp"
#include "runtime/program.hpp"

int main(int argc, char** argv) { return rt::RunApplication(argc, argv, app::ProgramEntry); }
