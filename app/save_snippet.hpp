// Adding and saving snippets.
#pragma once

namespace app {

void OnAddSnippetClicked();
void OnSnippetWindowCreated();
void OnSaveSnippetClicked();

}  // namespace app
