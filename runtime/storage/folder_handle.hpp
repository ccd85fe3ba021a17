// A handle of the folder that a handler's reads go to. A refresh reads
// thousands of files of one folder; looking up each by its whole path walks
// every folder of the path again, twice per file (the look, then the open).
// Through the folder's handle each lookup is one name.
#pragma once

#include <string_view>

namespace rt {

// An O_PATH handle of fsFolder, kept while the current event delivery lasts
// and no message box of it is open; -1 outside a delivery, or when the
// folder cannot be opened as one (the caller then goes by the whole path,
// which gives the reason). The handle is the caller's to use, not to close.
int HeldFolderHandle(std::string_view fsFolder);

// Closes the kept handle: at the end of each delivery and before each box
// (a folder renamed or replaced meanwhile must be seen, and an idle program
// holds no folder open), and whenever the runtime itself makes or removes
// folders or files.
void ReleaseFolderHandle();

}  // namespace rt
