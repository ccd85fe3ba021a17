#include "runtime/storage/file_lock.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>
#include <vector>

namespace rt {

namespace {

// Longer than any write of another copy takes; short enough that a copy
// stopped while holding the lock cannot freeze this one.
constexpr auto kLongestWait = std::chrono::seconds(10);
constexpr auto kPollInterval = std::chrono::milliseconds(5);

struct HeldFolder {
    std::uint64_t device;
    std::uint64_t inode;
    int fd;     // -1 when the wait gave up
    int count;  // nested holds of this process
    int error;
};

// By device and inode, not by name: the same folder under two names must not
// be locked twice, which would wait on this process itself.
std::vector<HeldFolder>& Held() {
    static std::vector<HeldFolder> held;
    return held;
}

std::string FolderOf(const std::string& fsPath) {
    const std::size_t slash = fsPath.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : fsPath.substr(0, slash);
}

}  // namespace

FolderLock::FolderLock(const std::string& fsPath) {
    if (fsPath.empty()) return;
    int fd = ::open(FolderOf(fsPath).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        ::close(fd);
        return;
    }
    device_ = static_cast<std::uint64_t>(info.st_dev);
    inode_ = static_cast<std::uint64_t>(info.st_ino);
    for (HeldFolder& held : Held()) {
        if (held.device == device_ && held.inode == inode_) {
            ++held.count;
            counted_ = true;
            error_ = held.error;
            ::close(fd);
            return;
        }
    }
    // Polled rather than waited for, so the wait has an end.
    const auto giveUp = std::chrono::steady_clock::now() + kLongestWait;
    int error = 0;
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        if (errno != EWOULDBLOCK) {
            ::close(fd);
            return;
        }
        if (std::chrono::steady_clock::now() >= giveUp) {
            error = EWOULDBLOCK;
            ::close(fd);
            fd = -1;
            break;
        }
        std::this_thread::sleep_for(kPollInterval);
    }
    Held().push_back(HeldFolder{device_, inode_, fd, 1, error});
    counted_ = true;
    error_ = error;
}

FolderLock::~FolderLock() {
    if (!counted_) return;
    std::vector<HeldFolder>& held = Held();
    for (auto it = held.begin(); it != held.end(); ++it) {
        if (it->device != device_ || it->inode != inode_) continue;
        if (--it->count == 0) {
            // Closing the last handle lets the lock go.
            if (it->fd >= 0) ::close(it->fd);
            held.erase(it);
        }
        return;
    }
}

}  // namespace rt
