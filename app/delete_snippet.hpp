// Deleting a snippet.
#pragma once

namespace app {

void OnDeleteSnippetClicked();

}  // namespace app
