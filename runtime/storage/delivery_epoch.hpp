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

}  // namespace rt
