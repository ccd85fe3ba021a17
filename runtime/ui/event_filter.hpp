// The generic events every component raises (events.hpp), taken from its
// widgets.
#pragma once

#include <qnamespace.h>

#include <cstdint>
#include <functional>

#include "runtime/routines.hpp"

namespace rt {

class Component;

// Delivers the component's generic events through raise (the window's
// bindings); trackMoves when a move without a button held is bound.
void InstallGenericEvents(Component& component, std::function<Answer(std::int32_t event, const EventArgs&)> raise,
                          bool trackMoves);

// The key state of an event: 1 Ctrl, 2 Shift, 4 Alt.
std::int32_t KeyState(Qt::KeyboardModifiers modifiers);

}  // namespace rt
