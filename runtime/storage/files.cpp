// The whole-file commands of the program's content files.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "runtime/files.hpp"

#include "runtime/codepage.hpp"
#include "runtime/storage/file_errors.hpp"
#include "runtime/storage/file_io.hpp"
#include "runtime/storage/folder_handle.hpp"
#include "runtime/storage/ini.hpp"
#include "runtime/storage/run_directory.hpp"

namespace rt {

Text DisplayPath(const Text& path) { return Text(Utf8ToAnsi(ToFileSystemPath(path))); }

ByteBlock ReadFileBytes(const Text& path) {
    if (path.empty()) return {};
    // Kept from one read to the next: a search reads thousands of files by
    // paths of about one length.
    static std::string fsPath;
    SpellFileSystemPath(path, fsPath);
    std::string bytes;
    int error = 0;
    if (!ReadWholeFile(fsPath, bytes, nullptr, error)) {
        RecordFileError(error);
        return {};
    }
    ClearFileError();
    return ByteBlock(std::move(bytes));
}

namespace {

// Errors that mean nothing stands at the path: no file there, a folder of
// the path that is a file, or a name no file can have.
bool MeansMissing(int error) { return error == ENOENT || error == ENOTDIR || error == ENAMETOOLONG; }

}  // namespace

std::optional<ByteBlock> ReadFileBytesUpTo(const Text& path, std::uint64_t maxBytes) {
    ClearFileError();
    if (path.empty()) return ByteBlock();
    const std::string fsPath = ToFileSystemPath(path);
    // The size is looked at before anything is read, so a file far too large
    // costs no memory.
    int error = 0;
    const FileStamp stamp = StampOfPath(fsPath, &error);
    if (!stamp.exists) {
        if (MeansMissing(error)) return ByteBlock();
        RecordFileError(error);
        return std::nullopt;
    }
    if (static_cast<std::uint64_t>(stamp.size) > maxBytes) {
        RecordFileError(EFBIG);
        return std::nullopt;
    }
    std::string bytes;
    if (!ReadWholeFile(fsPath, bytes, nullptr, error)) {
        if (MeansMissing(error)) return ByteBlock();  // removed meanwhile
        RecordFileError(error);
        return std::nullopt;
    }
    if (bytes.size() > maxBytes) {  // grown meanwhile
        RecordFileError(EFBIG);
        return std::nullopt;
    }
    return ByteBlock(std::move(bytes));
}

bool WriteFileBytes(const Text& path, const ByteBlock& bytes) {
    ReleaseFolderHandle();
    CommitHeldIniWrites();
    if (path.empty()) {
        RecordFileError(ENOENT);
        return false;
    }
    const std::string fsPath = ToFileSystemPath(path);
    const bool written = WriteWholeFileAtomically(fsPath, bytes.view());
    ForgetCachedIniFile(fsPath);
    return written;
}

bool RemoveFile(const Text& path) {
    ReleaseFolderHandle();
    CommitHeldIniWrites();
    const std::string fsPath = ToFileSystemPath(path);
    if (path.empty() || ::unlink(fsPath.c_str()) != 0) {
        // A file that is not there is no failure to report.
        if (path.empty() || errno == ENOENT)
            ClearFileError();
        else
            RecordFileError(errno);
        return false;
    }
    ForgetCachedIniFile(fsPath);
    ClearFileError();
    return true;
}

bool FileExists(const Text& path) {
    ClearFileError();
    if (path.empty()) return false;
    struct stat info {};
    return ::stat(ToFileSystemPath(path).c_str(), &info) == 0;
}

bool MakeDirectory(const Text& path) {
    ReleaseFolderHandle();
    CommitHeldIniWrites();
    if (path.empty()) {
        RecordFileError(ENOENT);
        return false;
    }
    if (::mkdir(ToFileSystemPath(path).c_str(), 0777) != 0) {
        RecordFileError(errno);
        return false;
    }
    ClearFileError();
    return true;
}

}  // namespace rt
