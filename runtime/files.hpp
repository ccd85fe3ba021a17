// Whole-file access for the program's data. Paths are ANSI texts built with
// backslashes; the mapping onto this platform's file names lives in one place
// (ToFileSystemPath).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "runtime/text.hpp"

namespace rt {

// The folder of the running program file, without a trailing separator; the
// empty text at the root. Asked of the system at the first call after each
// event delivery begins (MarkEventDelivery), since a readlink per path would
// cost more than the INI lookup the path is built for. The text stays valid
// until the next call.
const Text& GetRunDirectory();

// The whole file; the empty block when the path is empty or the file is
// missing, unreadable or empty.
ByteBlock ReadFileBytes(const Text& path);
// The same for a reader that must tell a file it cannot read from an empty
// one: nothing, with the reason in LastFileError, when the file is there but
// cannot be read whole or holds more than maxBytes (such a file is not read
// at all). A missing file, and the empty path, give the empty block.
std::optional<ByteBlock> ReadFileBytesUpTo(const Text& path, std::uint64_t maxBytes);
// Replaces the file as a whole: written to a new file in the same folder,
// flushed, then renamed over the old one, so a reader never sees a mix. The
// folder is not created. False when nothing could be written.
bool WriteFileBytes(const Text& path, const ByteBlock& bytes);
// Deletes a file; false when it is not there or cannot be removed.
bool RemoveFile(const Text& path);
// True when a file or folder of that path exists.
bool FileExists(const Text& path);
// Creates that one folder (not its parents); false when it exists or fails.
bool MakeDirectory(const Text& path);

// Why the last failing call of this family (or of the INI store) failed, as
// FileErrorReason words it; the empty text when the last call succeeded.
Text LastFileError();
// The reason of a failed file access as the user is told it: short Chinese
// for the causes a user meets (a full disk, no permission, a read-only disk,
// a folder or a file in the way, a file too large, a disk error), the
// system's own text for the rest.
Text FileErrorReason(int errnoValue);

// A path as the user's file manager shows it: the file system's spelling,
// "/" between the folders.
Text DisplayPath(const Text& path);

// The file-system name of an ANSI path: the run directory's own spelling is
// kept as the system gave it (so a folder GBK cannot spell still works), the
// rest converted from GBK to UTF-8, backslashes becoming "/".
std::string ToFileSystemPath(const Text& path);

// Test seam: make GetRunDirectory answer this folder (UTF-8) instead of the
// program file's own. An empty string restores the real folder.
void SetRunDirectoryForTesting(const std::string& utf8Folder);

// Writes bytes to a file-system path the safe way (temp file, flush, rename).
// Shared by WriteFileBytes and the INI store.
bool WriteWholeFileAtomically(const std::string& fsPath, std::string_view bytes);
// Records the reason of a failure for LastFileError.
void RecordFileError(int errnoValue);
void ClearFileError();

}  // namespace rt
