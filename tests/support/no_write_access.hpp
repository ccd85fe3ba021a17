// Write access taken away, for the tests of writes that must fail.
#pragma once

#include <sys/types.h>

#include <string>
#include <utility>
#include <vector>

namespace testsupport {

// The folders given and the files directly in them lose every write
// permission bit; when the test runs as root, whom permission bits do not
// stop, this thread's file access becomes that of the unprivileged user
// 65534 (the program's file access all runs on the test's thread). Both are
// put back at the end of the scope.
class WithoutWriteAccess {
public:
    explicit WithoutWriteAccess(const std::vector<std::string>& folders);
    ~WithoutWriteAccess();
    WithoutWriteAccess(const WithoutWriteAccess&) = delete;
    WithoutWriteAccess& operator=(const WithoutWriteAccess&) = delete;

    // Empty when in force, else why it could not be had.
    const std::string& failure() const { return failure_; }

private:
    std::vector<std::pair<std::string, mode_t>> modes_;
    bool switchedUser_ = false;
    std::string failure_;
};

}  // namespace testsupport
