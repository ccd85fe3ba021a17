// The window templates tied to the program: every component's kind to its
// factory, every event to the routine of its name. Checked once at start-up,
// after the templates are read and the routines registered.
#pragma once

#include <QString>

#include <cstdint>
#include <vector>

#include "runtime/ui/forms.hpp"
#include "runtime/ui/routines.hpp"

namespace rt {

// One event of the window or of a component, bound to its routine.
struct Binding {
    std::int32_t component = 0;  // the window's selfId for its own events
    std::int32_t event = 0;
    BoundRoutine routine;
};

// The template's bindings, its own events first; false with the reason of
// the first fault: a kind that does not exist, a routine that is not
// registered, or an event bound twice.
bool ResolveBindings(const WindowTemplate& form, std::vector<Binding>& out, QString& error);

// Start-up: the bindings of every loaded template; a fault is the runtime
// failure of the form data.
void LoadBindings();
// The bindings of a loaded window; none for a window it does not know.
const std::vector<Binding>& BindingsOf(std::int32_t window);
void ForgetBindings();

}  // namespace rt
