// Whole files in and out. Files are replaced, never rewritten in place: a
// reader, or the next start after a crash, finds the old file or the new one
// and never a mix.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <limits>

#include "runtime/file_io.hpp"
#include "runtime/files.hpp"

namespace rt {

FileStamp FileStamp::Of(const struct stat& info) {
    FileStamp stamp;
    stamp.exists = true;
    stamp.device = static_cast<std::uint64_t>(info.st_dev);
    stamp.inode = static_cast<std::uint64_t>(info.st_ino);
    stamp.size = static_cast<std::int64_t>(info.st_size);
    stamp.modifiedSeconds = static_cast<std::int64_t>(info.st_mtim.tv_sec);
    stamp.modifiedNanoseconds = static_cast<std::int64_t>(info.st_mtim.tv_nsec);
    stamp.changedSeconds = static_cast<std::int64_t>(info.st_ctim.tv_sec);
    stamp.changedNanoseconds = static_cast<std::int64_t>(info.st_ctim.tv_nsec);
    return stamp;
}

FileStamp StampOfPath(const std::string& fsPath, int* errnoOut) {
    struct stat info {};
    if (::stat(fsPath.c_str(), &info) != 0) {
        if (errnoOut) *errnoOut = errno;
        return {};
    }
    if (errnoOut) *errnoOut = 0;
    return FileStamp::Of(info);
}

namespace {

// ".<name>.<pid>.tmp" beside the target: the same folder keeps the rename
// atomic, the pid keeps two running programs apart.
std::string TempPathFor(const std::string& fsPath) {
    const std::size_t slash = fsPath.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : fsPath.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? fsPath : fsPath.substr(slash + 1);
    return folder + "." + name + "." + std::to_string(::getpid()) + ".tmp";
}

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t done = ::write(fd, bytes.data(), bytes.size());
        if (done < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(done));
    }
    return true;
}

// Writes and flushes the temp file, with the target's permission bits.
bool FillTempFile(int fd, const std::string& targetPath, std::span<const std::string_view> pieces) {
    struct stat target {};
    if (::stat(targetPath.c_str(), &target) == 0 && S_ISREG(target.st_mode) &&
        ::fchmod(fd, target.st_mode & 07777) != 0)
        return false;
    for (std::string_view piece : pieces)
        if (!WriteAll(fd, piece)) return false;
    return ::fsync(fd) == 0;
}

}  // namespace

bool ReadWholeFile(const std::string& fsPath, std::string& bytes, FileStamp* stamp, int& error) {
    // Non-blocking, so that a named pipe in the data folder cannot hold the
    // open (and the whole program) until some writer comes along.
    const int fd = ::open(fsPath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        error = errno;
        return false;
    }
    // The stamp is taken before the bytes: a change made while reading then
    // shows as a changed stamp at the next look.
    struct stat info {};
    bool ok = ::fstat(fd, &info) == 0;
    // Only a regular file has an end: a pipe may block or never end, a
    // device like /dev/zero would be read until memory runs out.
    if (ok && !S_ISREG(info.st_mode)) {
        errno = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
        ok = false;
    }
    // Beyond 4 GB neither the program's byte blocks nor the INI store's
    // offsets could count the bytes.
    if (ok && static_cast<std::uint64_t>(info.st_size) >= std::numeric_limits<std::uint32_t>::max()) {
        errno = EFBIG;
        ok = false;
    }
    if (ok) {
        if (stamp) *stamp = FileStamp::Of(info);
        bytes.resize(static_cast<std::size_t>(info.st_size));
        std::size_t filled = 0;
        char more[4096];
        for (;;) {
            // Into the block sized by fstat; past its end (a file that grew)
            // through a small buffer, so the usual read copies nothing twice.
            const bool inBlock = filled < bytes.size();
            const ssize_t done = inBlock ? ::read(fd, bytes.data() + filled, bytes.size() - filled)
                                         : ::read(fd, more, sizeof more);
            if (done < 0 && errno == EINTR) continue;
            if (done <= 0) {
                ok = done == 0;
                break;
            }
            if (!inBlock) bytes.append(more, static_cast<std::size_t>(done));
            filled += static_cast<std::size_t>(done);
        }
        bytes.resize(filled);
    }
    error = ok ? 0 : errno;
    ::close(fd);
    return ok;
}

bool WriteWholeFileAtomically(const std::string& fsPath, std::span<const std::string_view> pieces,
                              FileStamp* written) {
    if (fsPath.empty() || fsPath.back() == '/') {
        RecordFileError(EISDIR);
        return false;
    }
    // The rename would replace a file its owner made read-only; a write to
    // it must fail instead, as writing it in place would.
    if (::access(fsPath.c_str(), W_OK) != 0 && errno != ENOENT) {
        RecordFileError(errno);
        return false;
    }
    const std::string tempPath = TempPathFor(fsPath);
    const int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd < 0) {
        RecordFileError(errno);
        return false;
    }
    bool ok = FillTempFile(fd, fsPath, pieces);
    int failure = ok ? 0 : errno;
    if (ok && ::rename(tempPath.c_str(), fsPath.c_str()) != 0) {
        ok = false;
        failure = errno;
    }
    // The stamp is taken after the rename, which sets the file's change
    // time: taken before, the store would read its own write back as a
    // change of someone else's.
    struct stat info {};
    if (ok && written && ::fstat(fd, &info) == 0) *written = FileStamp::Of(info);
    // Once fsync has had the bytes, closing cannot lose them.
    ::close(fd);
    if (!ok) {
        ::unlink(tempPath.c_str());
        RecordFileError(failure);
        return false;
    }
    ClearFileError();
    return true;
}

bool WriteWholeFileAtomically(const std::string& fsPath, std::string_view bytes) {
    const std::string_view pieces[] = {bytes};
    return WriteWholeFileAtomically(fsPath, pieces, nullptr);
}

}  // namespace rt
