// Whole-file reads and writes on file-system names, with the stamp the runtime
// remembers of a file to notice that another program changed it.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace rt {

struct FileStamp {
    bool exists = false;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t modifiedSeconds = 0;
    std::int64_t modifiedNanoseconds = 0;
    // An editor may put the modification time back; the change time it
    // cannot, so an edit of the same size in place still shows.
    std::int64_t changedSeconds = 0;
    std::int64_t changedNanoseconds = 0;

    static FileStamp Of(const struct stat& info);
    friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

// The stamp of a path now; a missing file gives the stamp of no file.
// errnoOut receives the reason when stat fails (ENOENT for a missing file).
FileStamp StampOfPath(const std::string& fsPath, int* errnoOut = nullptr);

// Opens fsPath with flags (O_RDONLY or O_WRONLY) only when it is a regular
// file: the type is looked at through a handle that can neither read nor
// write, so a device or a named pipe is never opened. -1 with the reason in
// error otherwise (EISDIR for a folder, EINVAL for any other kind).
int OpenRegularFile(const std::string& fsPath, int flags, int& error);

// The whole file. *stamp (when given) is taken before the bytes are read, so a
// change made meanwhile shows at the next look. False, with errno's reason
// in error, when the file cannot be opened or read (a folder, say). Only what
// a look at the name finds to be a regular file is opened, without blocking,
// and it must still be that file once open.
bool ReadWholeFile(const std::string& fsPath, std::string& bytes, FileStamp* stamp, int& error);

// Writes the concatenated pieces as the whole new content of fsPath: a temp
// file in the same folder, flushed, then renamed over the old file (whose
// permission bits it keeps). In a folder that takes no new file, a file that
// may itself be written is written in place instead. On success *written
// (when given) holds the stamp of the new file. On failure the old file
// stays, the temp file is removed and the reason is recorded for
// LastFileError.
bool WriteWholeFileAtomically(const std::string& fsPath, std::span<const std::string_view> pieces, FileStamp* written);

// The same for one piece of bytes. Shared by WriteFileBytes and the INI store.
bool WriteWholeFileAtomically(const std::string& fsPath, std::string_view bytes);

}  // namespace rt
