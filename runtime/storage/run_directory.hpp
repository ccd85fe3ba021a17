// The mapping of the program's path texts onto this platform's file names.
#pragma once

#include <string>

#include "runtime/text.hpp"

namespace rt {

// The file-system name of an ANSI path: the run directory's own spelling is
// kept as the system gave it (so a folder GBK cannot spell still works), the
// rest converted from GBK to UTF-8, backslashes becoming "/".
std::string ToFileSystemPath(const Text& path);
// The same into fsPath, whose room is kept for the next path.
void SpellFileSystemPath(const Text& path, std::string& fsPath);

// The folder of the running program file as the system spells it, without a
// trailing "/"; empty at the root. Asked afresh on every call.
std::string ProgramFolder();

// Makes GetRunDirectory answer this folder (UTF-8) instead of the program
// file's own; an empty string restores the real folder. For the tests' seam.
void OverrideRunDirectory(const std::string& utf8Folder);

}  // namespace rt
