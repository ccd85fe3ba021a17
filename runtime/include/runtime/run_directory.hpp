// The program's folder, which every data path starts from.
#pragma once

#include "runtime/text.hpp"

namespace rt {

// The folder of the running program file, without a trailing separator; the
// empty text at the root. Asked of the system at the first call after each
// event delivery begins (MarkEventDelivery), since a readlink per path would
// cost more than the INI lookup the path is built for. The text stays valid
// until the next call.
const Text& GetRunDirectory();

}  // namespace rt
