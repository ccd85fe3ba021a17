// The selectors and the search box.
#pragma once

namespace app {

void OnCategoryLabelClicked();
void OnSearchModeLabelClicked();
void OnSearchTextChanged();

}  // namespace app
