#include "support/no_write_access.hpp"

#include <dirent.h>
#include <sys/fsuid.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>

namespace testsupport {

namespace {

constexpr uid_t kNobody = 65534;

// setfsuid answers with the id it replaced; asking with an invalid id
// changes nothing and tells the id in force.
bool SwitchFileAccessTo(uid_t user, gid_t group) {
    ::setfsgid(group);
    ::setfsuid(user);
    return static_cast<uid_t>(::setfsuid(static_cast<uid_t>(-1))) == user;
}

}  // namespace

WithoutWriteAccess::WithoutWriteAccess(const std::vector<std::string>& folders) {
    const auto takeAway = [&](const std::string& path) {
        struct stat info {};
        if (::lstat(path.c_str(), &info) != 0 || !(S_ISREG(info.st_mode) || S_ISDIR(info.st_mode))) return;
        modes_.emplace_back(path, info.st_mode & 07777);
        // Readable and searchable by everyone, so the unprivileged user
        // still reads the folder.
        const mode_t readable = S_ISDIR(info.st_mode) ? 0555 : 0444;
        ::chmod(path.c_str(), readable);
    };
    for (const std::string& folder : folders) {
        takeAway(folder);
        const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), ::closedir);
        if (!dir) continue;
        while (const dirent* entry = ::readdir(dir.get())) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..") takeAway(folder + "/" + name);
        }
    }
    if (::geteuid() == 0) {
        switchedUser_ = SwitchFileAccessTo(kNobody, kNobody);
        if (!switchedUser_) failure_ = "setfsuid refused";
    }
}

WithoutWriteAccess::~WithoutWriteAccess() {
    if (switchedUser_) SwitchFileAccessTo(0, 0);
    for (auto it = modes_.rbegin(); it != modes_.rend(); ++it) ::chmod(it->first.c_str(), it->second);
}

}  // namespace testsupport
