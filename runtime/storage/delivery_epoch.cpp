#include "runtime/storage/delivery_epoch.hpp"

#include "runtime/run_directory.hpp"

namespace rt {

// Starts above 0 so that "never looked" (0) always counts as stale.
std::uint64_t detail::g_deliveryEpoch = 1;

namespace {
int g_depth = 0;  // deliveries under way, one inside the other
int g_floor = 0;  // the depth at which the innermost open modal box was shown
}  // namespace

void MarkEventDelivery() {
    ++detail::g_deliveryEpoch;
    // The run directory is asked for again at its next use.
    detail::g_runDirectoryAnswer = nullptr;
}

bool InEventDelivery() { return g_depth > g_floor; }

void EnterEventDelivery() {
    MarkEventDelivery();
    ++g_depth;
}

int LeaveEventDelivery() { return --g_depth; }

int EnterModalBox() {
    const int outer = g_floor;
    g_floor = g_depth;
    return outer;
}

void LeaveModalBox(int outerFloor) { g_floor = outerFloor; }

}  // namespace rt
