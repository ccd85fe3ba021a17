// The program's folder, which every data path starts from.
#pragma once

#include "runtime/text.hpp"

namespace rt {

namespace detail {
// The answer given since the current event delivery began; null when the
// system must be asked again.
extern const Text* g_runDirectoryAnswer;
const Text& AskRunDirectory();
}  // namespace detail

// The folder of the running program file, without a trailing separator; the
// empty text at the root. Asked of the system at the first call after each
// event delivery begins (MarkEventDelivery), since a readlink per path would
// cost more than the INI lookup the path is built for. The text stays valid
// until the next call. Inline: a listing asks for every value it reads, and
// within a delivery the answer already stands.
[[gnu::always_inline]] inline const Text& GetRunDirectory() {
    if (const Text* answer = detail::g_runDirectoryAnswer) return *answer;
    return detail::AskRunDirectory();
}

}  // namespace rt
