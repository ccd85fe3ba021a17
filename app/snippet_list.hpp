// The title list.
#pragma once

#include "runtime/text.hpp"

namespace app {

void RefreshSnippetList(const rt::Text& category, const rt::Text& search);
// The refresh with the caption of the category selector and the content of
// the search box, read just before the call.
void RefreshSnippetListFromSelectors();

}  // namespace app
