// The temp files that a whole-file write fills before it renames them over
// their target: ".<name>.<pid>.<random>.tmp" beside the target, so the rename
// stays within one folder, nobody can guess the name before it exists, and a
// leftover names the process that made it.
#pragma once

#include <string>

namespace rt {

// Creates a new, empty temp file for fsPath and opens it for writing; never
// opens one that is there already. Before the first temp file in a folder,
// the leftovers of killed runs are removed from it. -1 with errno's reason
// in error when no file can be made; *tempPath names the file otherwise.
int CreateTempFileFor(const std::string& fsPath, std::string& tempPath, int& error);

}  // namespace rt
