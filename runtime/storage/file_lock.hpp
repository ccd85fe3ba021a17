// An advisory lock that every copy of the program takes before it reads a
// file in order to rewrite it, so that two copies never lose each other's
// changes. It locks the file's folder, not the file: the file is replaced by
// a new one at each write and may not exist yet, the folder stays.
#pragma once

#include <cstdint>
#include <string>

namespace rt {

class FolderLock {
public:
    // Locks the folder of fsPath, waiting a few seconds at most for another
    // copy to let go of it. Held already by this process, it is taken again
    // at no cost. A folder that cannot be locked at all (not there, or a
    // file system without locks) is left to the write, which fails or goes
    // on as it would have.
    explicit FolderLock(const std::string& fsPath);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    // 0, or why the file must not be written now (EWOULDBLOCK: another copy
    // kept the lock too long).
    int error() const { return error_; }

private:
    std::uint64_t device_ = 0;
    std::uint64_t inode_ = 0;
    bool counted_ = false;
    int error_ = 0;
};

}  // namespace rt
