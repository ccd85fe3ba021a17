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

// One event delivery, from its start to its handler's return. While one is
// under way (and no message box of it is open) the INI store holds back the
// rewrites of the files a handler writes; the end of each delivery makes them.
class EventDeliveryScope {
public:
    EventDeliveryScope();
    ~EventDeliveryScope();
    EventDeliveryScope(const EventDeliveryScope&) = delete;
    EventDeliveryScope& operator=(const EventDeliveryScope&) = delete;
};

// A modal box of a handler: what was held back is written before the box
// shows (the user may leave the program there, and another copy may act),
// and handlers run from inside it hold back their writes on their own.
class ModalBoxScope {
public:
    ModalBoxScope();
    ~ModalBoxScope();
    ModalBoxScope(const ModalBoxScope&) = delete;
    ModalBoxScope& operator=(const ModalBoxScope&) = delete;

private:
    int outerFloor_;
};

bool InEventDelivery();

}  // namespace rt
