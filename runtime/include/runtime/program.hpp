// Start-up, windows and the end of the program.
#pragma once

#include <cstdint>

namespace rt {

using EntryRoutine = int (*)();
using EndRoutine = void (*)();

// The application object: sets up the platform, calls entry in its
// initialisation step and ends the process with the exit code. A runtime
// failure ends it with -1.
int RunApplication(int argc, char** argv, EntryRoutine entry);

// Runtime start-up: the current directory becomes the program's folder, the
// form definitions are loaded and every event binding is resolved.
void RuntimeStartup();
// One end routine, run once when the program ends in order.
void RegisterEndRoutine(EndRoutine routine);
// Opens the start-up window: built, created/moved/resized raised, shown.
bool LoadStartupWindow(std::int32_t window);
// Opens a window as a top-level window of its own; an open one is only
// restored or activated. Parent 0 means none.
bool LoadWindow(std::int32_t window, std::int32_t parent = 0, bool modal = false);
// Delivers events until no window of the program is open.
void RunMessageLoop();
// Stops event delivery, runs the end routine, closes every window and ends
// the process with the exit code.
[[noreturn]] void EndProgram(int exitCode);

}  // namespace rt
