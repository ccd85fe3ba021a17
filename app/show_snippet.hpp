// Showing the selected snippet in the code viewer.
#pragma once

#include "runtime/text.hpp"

namespace app {

void OnSnippetSelected();
rt::ByteBlock AnsiToWide(const rt::Text& text);
rt::ByteBlock AnsiToUtf8(rt::Text text);

}  // namespace app
