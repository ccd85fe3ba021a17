// The program's routines: what they are handed, what they answer, and how
// the form definitions find them.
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
// Routines are registered by the names that the form definitions bind to.
// Must happen before RuntimeStartup resolves the bindings.
void RegisterRoutine(std::string_view name, Routine routine);
void RegisterRoutine(std::string_view name, PlainRoutine routine);

}  // namespace rt
