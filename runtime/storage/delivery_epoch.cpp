#include "runtime/storage/delivery_epoch.hpp"

namespace rt {

// Starts above 0 so that "never looked" (0) always counts as stale.
std::uint64_t detail::g_deliveryEpoch = 1;

void MarkEventDelivery() { ++detail::g_deliveryEpoch; }

}  // namespace rt
