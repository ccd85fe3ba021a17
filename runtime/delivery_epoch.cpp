#include "runtime/delivery_epoch.hpp"

#include "runtime/ini.hpp"

namespace rt {

namespace {
// Starts above 0 so that "never looked" (0) always counts as stale.
std::uint64_t g_deliveryEpoch = 1;
}  // namespace

std::uint64_t CurrentDeliveryEpoch() { return g_deliveryEpoch; }

void MarkEventDelivery() { ++g_deliveryEpoch; }

}  // namespace rt
