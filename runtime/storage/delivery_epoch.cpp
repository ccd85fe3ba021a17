#include "runtime/storage/delivery_epoch.hpp"

#include "runtime/ini.hpp"
#include "runtime/storage/ini.hpp"

namespace rt {

// Starts above 0 so that "never looked" (0) always counts as stale.
std::uint64_t detail::g_deliveryEpoch = 1;

namespace {
int g_depth = 0;  // deliveries under way, one inside the other
int g_floor = 0;  // the depth at which the innermost open modal box was shown
}  // namespace

void MarkEventDelivery() { ++detail::g_deliveryEpoch; }

EventDeliveryScope::EventDeliveryScope() {
    MarkEventDelivery();
    ++g_depth;
}

EventDeliveryScope::~EventDeliveryScope() {
    --g_depth;
    CommitHeldIniWrites();
    // Every handler that writes reports its failures before it returns;
    // what is left belongs to no handler any more.
    if (g_depth == 0) DiscardIniWriteFailures();
}

ModalBoxScope::ModalBoxScope() : outerFloor_(g_floor) {
    CommitHeldIniWrites();
    g_floor = g_depth;
}

ModalBoxScope::~ModalBoxScope() { g_floor = outerFloor_; }

bool InEventDelivery() { return g_depth > g_floor; }

}  // namespace rt
