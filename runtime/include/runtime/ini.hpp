// The INI store behind the index files. It behaves like the Windows profile
// functions wherever the program's data meets them, but keeps a parsed copy
// of each file so that a listing costs O(n), not O(n^2). A file that starts
// with a Unicode byte-order mark is read and written in its own form, its
// texts handed over in the ANSI code page.
#pragma once

#include <memory>
#include <vector>

#include "runtime/text.hpp"

namespace rt {

class FolderLock;

// Every section name in file order, whatever the file's size; empty when the
// file is missing or has none.
TextArray ListIniSections(const Text& path);
// The value, blanks around it dropped, then one enclosing pair of quotes;
// cut to 10,239 bytes. Empty when the file, section or key is missing.
Text ReadIniValue(const Text& path, const Text& section, const Text& key);
// Sets the key's value, creating file, section and key as needed (not the
// folder). CR and LF in the value are written as blanks. Every later read
// sees the write at once. The file is rewritten whole under the lock that
// IniFileLock takes, over the file as it is on disk then, so a change made
// by another copy is never lost.
// Within an event delivery the rewrite is held back, so that one handler's
// writes to a file reach the disk as one replace: it is made before any
// other file is written or removed, before a listing of the file, before a
// message box shows, when an IniFileLock ends and when the handler returns.
// A held-back rewrite that fails is kept for CommitIniWrites.
bool WriteIniValue(const Text& path, const Text& section, const Text& key, const Text& value);
// With key and value omitted: deletes the section with all its keys.
bool WriteIniValue(const Text& path, const Text& section);

struct IniWriteFailure {
    Text path;
    Text reason;  // as LastFileError words it
};
// Makes every held-back rewrite now and hands over those that failed since
// the last call, so a handler can report them.
std::vector<IniWriteFailure> CommitIniWrites();

// Keeps other copies of the program from writing an index file (and the
// other index files of its folder), from its making to the end of its
// scope: for a read and the writes that depend on it, such as choosing a new
// identifier and writing its entry and counter.
// Reads within the scope see the file as it is on disk once the lock is
// had. Hold none while the user is asked something: other copies would wait.
class IniFileLock {
public:
    explicit IniFileLock(const Text& path);
    // Writes made in the scope reach the disk before the lock lets go.
    ~IniFileLock();
    IniFileLock(const IniFileLock&) = delete;
    IniFileLock& operator=(const IniFileLock&) = delete;

private:
    std::unique_ptr<FolderLock> lock_;  // the lock's state is the storage's own
};

}  // namespace rt
