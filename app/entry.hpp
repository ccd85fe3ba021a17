// The program's entry routine, and the registration of the routines the
// forms bind.
#pragma once

namespace app {

int ProgramEntry();

// Registers every routine that a form binds, by its name.
void RegisterRoutines();

}  // namespace app
