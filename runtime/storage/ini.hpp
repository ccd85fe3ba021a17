// The INI store's parsed copies of index files, as the rest of the runtime
// (and the benchmark) may touch them.
#pragma once

#include <string>

namespace rt {

// Drops the copy of one file, so that a write through the whole-file
// commands is seen by the next INI read at once.
void ForgetCachedIniFile(const std::string& fsPath);
// Drops every copy: the next use of each file reads and parses it again.
void ForgetAllCachedIniFiles();

// Makes the rewrites the store holds back, keeping failures for the report.
void CommitHeldIniWrites();
// Failures that no handler is left to report.
void DiscardIniWriteFailures();

}  // namespace rt
