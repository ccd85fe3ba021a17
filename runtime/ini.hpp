// The INI store behind the index files. It behaves like the Windows profile
// functions wherever the program's data meets them, but keeps a parsed copy
// of each file so that a listing costs O(n), not O(n^2). A file that starts
// with a Unicode byte-order mark is read and written in its own form, its
// texts handed over in the ANSI code page.
#pragma once

#include "runtime/file_lock.hpp"
#include "runtime/text.hpp"

namespace rt {

// Every section name in file order, whatever the file's size; empty when the
// file is missing or has none.
TextArray ListIniSections(const Text& path);
// The value, blanks around it dropped, then one enclosing pair of quotes;
// cut to 10,239 bytes. Empty when the file, section or key is missing.
Text ReadIniValue(const Text& path, const Text& section, const Text& key);
// Sets the key's value, creating file, section and key as needed (not the
// folder). CR and LF in the value are written as blanks. Each write reads
// the file as it is on disk now and rewrites it under the lock that
// IniFileLock takes, so a change made by another copy is never lost.
bool WriteIniValue(const Text& path, const Text& section, const Text& key, const Text& value);
// With key and value omitted: deletes the section with all its keys.
bool WriteIniValue(const Text& path, const Text& section);

// Keeps other copies of the program from writing an index file (and the
// other index files of its folder), from its making to the end of its
// scope: for a read and the writes that depend on it, such as choosing a new
// identifier and writing its entry and counter.
// Reads within the scope see the file as it is on disk once the lock is
// had. Hold none while the user is asked something: other copies would wait.
class IniFileLock {
public:
    explicit IniFileLock(const Text& path);

private:
    FolderLock lock_;
};

// Called by the event dispatch as each delivery begins: from then on the
// store looks at each file on disk again at its first use, to see changes
// made by other programs. Tests call it by hand.
void MarkEventDelivery();

}  // namespace rt
