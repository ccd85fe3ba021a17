// Whole files in and out. Files are replaced, never rewritten in place: a
// reader, or the next start after a crash, finds the old file or the new one
// and never a mix. Only a file in a folder that takes no new file is written
// in place, as the Windows functions would write it.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <limits>

#include "runtime/storage/file_errors.hpp"
#include "runtime/storage/file_io.hpp"
#include "runtime/storage/folder_handle.hpp"
#include "runtime/storage/temp_files.hpp"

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

// The file itself, rewritten: room for the new bytes is claimed first, so a
// full disk fails before a byte of the old content is lost; then the bytes
// from the start, the rest cut off, flushed. 0, or errno's reason.
int RewriteInPlace(int fd, std::span<const std::string_view> pieces, FileStamp* written) {
    off_t total = 0;
    for (std::string_view piece : pieces) total += static_cast<off_t>(piece.size());
    if (total > 0 && ::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, total) != 0 && errno != EOPNOTSUPP && errno != ENOSYS)
        return errno;
    for (std::string_view piece : pieces)
        if (!WriteAll(fd, piece)) return errno;
    if (::ftruncate(fd, total) != 0 || ::fsync(fd) != 0) return errno;
    struct stat info {};
    if (::fstat(fd, &info) != 0) return errno;
    if (written) *written = FileStamp::Of(info);
    return 0;
}

// Reopens what an O_PATH handle stands for with real access. Through /proc
// the very same file is opened; without /proc, by its name again, and the
// file must still be the one looked at.
int ReopenAsFile(int pathFd, const struct stat& seen, const std::string& fsPath, int flags) {
    const std::string self = "/proc/self/fd/" + std::to_string(pathFd);
    int fd = ::open(self.c_str(), flags | O_CLOEXEC | O_NOCTTY);
    if (fd >= 0 || errno != ENOENT) return fd;
    fd = ::open(fsPath.c_str(), flags | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return -1;
    struct stat now {};
    if (::fstat(fd, &now) != 0 || now.st_dev != seen.st_dev || now.st_ino != seen.st_ino) {
        ::close(fd);
        errno = EINVAL;
        return -1;
    }
    return fd;
}

}  // namespace

int OpenRegularFile(const std::string& fsPath, int flags, int& error) {
    const int pathFd = ::open(fsPath.c_str(), O_PATH | O_CLOEXEC);
    if (pathFd < 0) {
        error = errno;
        return -1;
    }
    struct stat info {};
    int fd = -1;
    if (::fstat(pathFd, &info) != 0) {
        error = errno;
    } else if (!S_ISREG(info.st_mode)) {
        // A pipe may block or never end, a device like /dev/zero would be
        // read until memory runs out, and merely opening some devices acts.
        error = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
    } else {
        fd = ReopenAsFile(pathFd, info, fsPath, flags);
        error = fd < 0 ? errno : 0;
    }
    ::close(pathFd);
    return fd;
}

namespace {

// For a read: the name is looked at first and opened only when it names a
// regular file, without blocking. Reopening an O_PATH handle through /proc,
// as OpenRegularFile does, costs as much again as the whole read of a small
// content file, and a search reads thousands of them. Within an event
// delivery the name is looked up in the folder's kept handle. seen receives
// the status the look found.
int OpenRegularFileToRead(const std::string& fsPath, struct stat& seen, int& error) {
    int folder = AT_FDCWD;
    const char* name = fsPath.c_str();
    const std::size_t slash = fsPath.rfind('/');
    if (slash != std::string::npos && slash > 0 && slash + 1 < fsPath.size()) {
        const int held = HeldFolderHandle(std::string_view(fsPath).substr(0, slash));
        if (held >= 0) {
            folder = held;
            name += slash + 1;
        }
    }
    if (::fstatat(folder, name, &seen, 0) != 0) {
        error = errno;
        return -1;
    }
    if (!S_ISREG(seen.st_mode)) {
        error = S_ISDIR(seen.st_mode) ? EISDIR : EINVAL;
        return -1;
    }
    const int fd = ::openat(folder, name, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        error = errno;
        return -1;
    }
    error = 0;
    return fd;
}

// Whether an open file is still the regular file its name showed at the look.
bool IsFileLookedAt(int fd, const struct stat& seen) {
    struct stat opened {};
    return ::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && opened.st_dev == seen.st_dev &&
           opened.st_ino == seen.st_ino;
}

}  // namespace

bool ReadWholeFile(const std::string& fsPath, std::string& bytes, FileStamp* stamp, int& error) {
    // The stamp is the look's, taken before the bytes: a change made while
    // reading then shows as a changed stamp at the next look.
    struct stat info {};
    const int fd = OpenRegularFileToRead(fsPath, info, error);
    if (fd < 0) return false;
    bool ok = true;
    // Beyond 4 GB neither the program's byte blocks nor the INI store's
    // offsets could count the bytes.
    if (ok && static_cast<std::uint64_t>(info.st_size) >= std::numeric_limits<std::uint32_t>::max()) {
        errno = EFBIG;
        ok = false;
    }
    if (ok) {
        if (stamp) *stamp = FileStamp::Of(info);
        // One byte more than the look counts: a read that fills the file's
        // size and not that byte has met the end, so the usual file costs one
        // read and no second one that only finds the end.
        const auto size = static_cast<std::size_t>(info.st_size);
        bytes.resize(size + 1);
        std::size_t filled = 0;
        char more[4096];
        bool checked = false;
        for (;;) {
            // Into the block sized by the look; past its end through a small
            // buffer, so the usual read copies nothing twice.
            const bool inBlock = filled < bytes.size();
            // Only a file holding more than the look counted can be read past
            // the block: one that grew, or a name swapped between the look and
            // the open for something that may never end (a device, a pipe).
            // The open file must then be the one looked at.
            if (!inBlock && !checked) {
                if (!IsFileLookedAt(fd, info)) {
                    errno = EINVAL;
                    ok = false;
                    break;
                }
                checked = true;
            }
            const std::size_t asked = inBlock ? bytes.size() - filled : sizeof more;
            const ssize_t done = ::read(fd, inBlock ? bytes.data() + filled : more, asked);
            if (done < 0 && errno == EINTR) continue;
            if (done <= 0) {
                ok = done == 0;
                break;
            }
            if (!inBlock) bytes.append(more, static_cast<std::size_t>(done));
            filled += static_cast<std::size_t>(done);
            if (inBlock && filled == size && static_cast<std::size_t>(done) < asked) break;
        }
        bytes.resize(filled);
    }
    error = ok ? 0 : errno;
    ::close(fd);
    return ok;
}

bool WriteWholeFileAtomically(const std::string& fsPath, std::span<const std::string_view> pieces, FileStamp* written) {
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
    std::string tempPath;
    int failure = 0;
    const int fd = CreateTempFileFor(fsPath, tempPath, failure);
    if (fd < 0) {
        // A folder that takes no new file may still hold a file that can be
        // written: the Windows functions write it in place, and so do we.
        if (failure == EACCES || failure == EPERM) {
            int openError = 0;
            const int target = OpenRegularFile(fsPath, O_WRONLY, openError);
            if (target >= 0) {
                failure = RewriteInPlace(target, pieces, written);
                if (::close(target) != 0 && failure == 0) failure = errno;
                if (failure == 0) {
                    ClearFileError();
                    return true;
                }
            }
        }
        RecordFileError(failure);
        return false;
    }
    bool ok = FillTempFile(fd, fsPath, pieces);
    failure = ok ? 0 : errno;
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
