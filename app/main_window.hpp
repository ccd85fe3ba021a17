// The main window's start-up set-up and its end.
#pragma once

namespace app {

void OnMainWindowCreated();
void SetupTitleAndBanner();
void ConfigureCodeViewer();
void LoadCategoryCycleList();
void OnMainWindowClosing();

}  // namespace app
