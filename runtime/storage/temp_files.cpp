#include "runtime/storage/temp_files.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string_view>
#include <unordered_set>

namespace rt {

namespace {

constexpr std::size_t kRandomDigits = 12;
constexpr std::string_view kSuffix = ".tmp";

std::string RandomPart() {
    unsigned char bytes[kRandomDigits / 2];
    if (::getrandom(bytes, sizeof bytes, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof bytes)) {
        // Without the kernel's generator the name is only easier to guess:
        // O_EXCL still keeps whatever stands there shut.
        static std::uint64_t counter = 0;
        const auto now = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
        const std::uint64_t mixed = now * 0x9E3779B97F4A7C15u + ++counter;
        for (std::size_t i = 0; i < sizeof bytes; ++i) bytes[i] = static_cast<unsigned char>(mixed >> (8 * i));
    }
    static constexpr char kHex[] = "0123456789abcdef";
    std::string digits;
    for (unsigned char byte : bytes) {
        digits += kHex[byte >> 4];
        digits += kHex[byte & 15];
    }
    return digits;
}

bool AllOf(std::string_view text, std::string_view allowed) {
    return !text.empty() && text.find_first_not_of(allowed) == std::string_view::npos;
}

// The process that made a temp file, by its name: ".<name>.<pid>.<random>.tmp",
// or ".<name>.<pid>.tmp" as earlier versions named them. 0 for any other name.
pid_t WriterOf(std::string_view name) {
    if (name.size() < 2 || name.front() != '.' || !name.ends_with(kSuffix)) return 0;
    name.remove_suffix(kSuffix.size());
    std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos) return 0;
    if (const std::string_view last = name.substr(dot + 1);
        last.size() == kRandomDigits && AllOf(last, "0123456789abcdef")) {
        name = name.substr(0, dot);
        dot = name.rfind('.');
        if (dot == std::string_view::npos) return 0;
    }
    const std::string_view pid = name.substr(dot + 1);
    // A pid has at most 7 digits; the target's name must not be empty.
    if (dot < 2 || pid.size() > 9 || !AllOf(pid, "0123456789")) return 0;
    return static_cast<pid_t>(std::stol(std::string(pid)));
}

bool IsRunning(pid_t pid) { return ::kill(pid, 0) == 0 || errno != ESRCH; }

// A run that was killed in the middle of a write left its temp file. Only
// regular files of the temp files' shape whose writer is gone are removed: a
// copy of the program still running keeps its own.
void RemoveLeftovers(const std::string& folder) {
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.empty() ? "." : folder.c_str()), ::closedir);
    if (!dir) return;
    const int dirFd = ::dirfd(dir.get());
    while (const dirent* entry = ::readdir(dir.get())) {
        const pid_t writer = WriterOf(entry->d_name);
        if (writer <= 0 || IsRunning(writer)) continue;
        struct stat info {};
        if (::fstatat(dirFd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode))
            ::unlinkat(dirFd, entry->d_name, 0);
    }
}

}  // namespace

int CreateTempFileFor(const std::string& fsPath, std::string& tempPath, int& error) {
    const std::size_t slash = fsPath.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : fsPath.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? fsPath : fsPath.substr(slash + 1);
    // Once per folder and run, before this run's own first temp file there.
    static std::unordered_set<std::string> swept;
    if (swept.insert(folder).second) RemoveLeftovers(folder);

    const std::string stem = folder + "." + name + "." + std::to_string(::getpid()) + ".";
    for (int attempt = 0; attempt < 100; ++attempt) {
        tempPath = stem + RandomPart() + std::string(kSuffix);
        const int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0) return fd;
        if (errno != EEXIST) break;
    }
    error = errno;
    tempPath.clear();
    return -1;
}

}  // namespace rt
