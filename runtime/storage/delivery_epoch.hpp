// A counter that moves each time an event delivery begins. Whatever the
// runtime asks of the file system (the run directory, the stamp of an index
// file) is asked again at its first use after it moved, not at every call:
// one system call per lookup would cost more than the lookup itself.
#pragma once

#include <cstdint>

namespace rt {

namespace detail {
// Moved only by MarkEventDelivery; read on every INI lookup, so inline.
extern std::uint64_t g_deliveryEpoch;
}  // namespace detail

inline std::uint64_t CurrentDeliveryEpoch() { return detail::g_deliveryEpoch; }

// Called by the event dispatch as each delivery begins: from then on the
// store looks at each file on disk again at its first use, to see changes
// made by other programs. Tests call it by hand.
void MarkEventDelivery();

// Whether a handler runs now, outside any modal box of its own: the INI
// store holds back its rewrites then. The scopes of delivery_scope.hpp keep
// the count.
bool InEventDelivery();

// The count behind InEventDelivery: deliveries under way, one inside the
// other, and the depth at which the innermost open modal box was shown.
void EnterEventDelivery();
// Gives the number of deliveries still under way.
int LeaveEventDelivery();
// Gives the floor that was in force before the box.
int EnterModalBox();
void LeaveModalBox(int outerFloor);

}  // namespace rt
