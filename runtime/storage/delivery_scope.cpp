#include "runtime/storage/delivery_scope.hpp"

#include "runtime/storage/delivery_epoch.hpp"
#include "runtime/storage/folder_handle.hpp"
#include "runtime/storage/ini.hpp"

namespace rt {

EventDeliveryScope::EventDeliveryScope() { EnterEventDelivery(); }

EventDeliveryScope::~EventDeliveryScope() {
    const int stillUnderWay = LeaveEventDelivery();
    CommitHeldIniWrites();
    ReleaseFolderHandle();
    // Every handler that writes reports its failures before it returns;
    // what is left belongs to no handler any more.
    if (stillUnderWay == 0) DiscardIniWriteFailures();
}

ModalBoxScope::ModalBoxScope() {
    CommitHeldIniWrites();
    ReleaseFolderHandle();
    outerFloor_ = EnterModalBox();
}

ModalBoxScope::~ModalBoxScope() { LeaveModalBox(outerFloor_); }

}  // namespace rt
