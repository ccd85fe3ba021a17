// The category window.
#pragma once

namespace app {

void OnManageCategoriesClicked();
void LoadCategoryListBox();
void OnSaveCategoryClicked();
void OnDeleteCategoryClicked();

}  // namespace app
