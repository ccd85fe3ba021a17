// Every routine the form definitions bind, and the routines they share.
#pragma once

#include "runtime/text.hpp"

namespace app {

// MainWindow: start-up set-up and end.
void OnMainWindowCreated();
void SetupTitleAndBanner();
void ConfigureCodeViewer();
void LoadCategoryCycleList();
void OnMainWindowClosing();
void OnMainWindowResized();

// The title list.
void RefreshSnippetList(const rt::Text& category, const rt::Text& search);
// The refresh with the caption of the category selector and the content of
// the search box, read just before the call.
void RefreshSnippetListFromSelectors();
void OnSnippetSelected();
rt::ByteBlock AnsiToWide(const rt::Text& text);
rt::ByteBlock AnsiToUtf8(rt::Text text);

// The selectors and the search box.
void OnCategoryLabelClicked();
void OnSearchModeLabelClicked();
void OnSearchTextChanged();

// Saving and deleting snippets.
void OnAddSnippetClicked();
void OnSnippetWindowCreated();
void OnSaveSnippetClicked();
void OnDeleteSnippetClicked();

// The category window.
void OnManageCategoriesClicked();
void LoadCategoryListBox();
void OnSaveCategoryClicked();
void OnDeleteCategoryClicked();

// Registers every routine above that a form binds, by its name.
void RegisterRoutines();

}  // namespace app
