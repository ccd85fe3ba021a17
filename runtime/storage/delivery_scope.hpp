// The spans in which the INI store holds back a handler's writes, and the
// points at which it makes them.
#pragma once

namespace rt {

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

}  // namespace rt
