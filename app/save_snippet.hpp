// Adding and saving snippets.
#pragma once

#include "runtime/text.hpp"

namespace app {

void OnAddSnippetClicked();
void OnSnippetWindowCreated();
void OnSaveSnippetClicked();

// The viewer's UTF-8 text in the ANSI code page; characters with no GBK form
// become "?", as the clipboard's ANSI form of the text would give them.
rt::Text Utf8ToAnsiText(const rt::ByteBlock& utf8);

}  // namespace app
