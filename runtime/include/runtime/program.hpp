// Start-up, routines, windows and the end of the program.
#pragma once

#include <cstdint>
#include <string_view>

namespace rt {

// What a routine answers to its event. Most routines give no answer; a false
// answer vetoes a close request or swallows a mouse or key message.
enum class Answer { None, True, False };

// The x, y and key state of a mouse event; zero for other events.
struct EventArgs {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t keys = 0;
};

using Routine = Answer (*)(const EventArgs&);
using PlainRoutine = void (*)();
using EntryRoutine = int (*)();
using EndRoutine = void (*)();

// Routines are registered by the names that the form definitions bind to.
// Must happen before RuntimeStartup resolves the bindings.
void RegisterRoutine(std::string_view name, Routine routine);
void RegisterRoutine(std::string_view name, PlainRoutine routine);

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

// A runtime failure: one error box ("错误", "运行时出错!" with code and
// message lines), then exit code -1; the end routine is not run.
[[noreturn]] void RuntimeFailure(std::int32_t code, std::string_view utf8Message);

}  // namespace rt
