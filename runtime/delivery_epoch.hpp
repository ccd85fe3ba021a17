// A counter that moves each time an event delivery begins. Whatever the
// runtime asks of the file system (the run directory, the stamp of an index
// file) is asked again at its first use after it moved, not at every call:
// one system call per lookup would cost more than the lookup itself.
#pragma once

#include <cstdint>

namespace rt {

std::uint64_t CurrentDeliveryEpoch();

}  // namespace rt
