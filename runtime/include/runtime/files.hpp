// Whole-file access for the program's data. Paths are ANSI texts built with
// backslashes; the reason of a failure is in LastFileError (file_errors.hpp).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "runtime/text.hpp"

namespace rt {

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

// A path as the user's file manager shows it: the file system's spelling,
// "/" between the folders.
Text DisplayPath(const Text& path);

}  // namespace rt
