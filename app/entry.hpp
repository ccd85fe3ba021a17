// The program's entry routine and its globals.
#pragma once

namespace app {

int ProgramEntry();

}  // namespace app
