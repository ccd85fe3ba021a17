// The main window's layout, fitted to its client size.
#pragma once

namespace app {

void OnMainWindowResized();

}  // namespace app
