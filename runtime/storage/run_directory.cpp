// The program's folder and the mapping of the program's path texts onto this
// platform's file names. The program builds GBK paths with backslashes; the
// file system wants UTF-8 names with "/".
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "runtime/run_directory.hpp"

#include "runtime/codepage.hpp"
#include "runtime/storage/delivery_epoch.hpp"
#include "runtime/storage/run_directory.hpp"

namespace rt {

namespace {

struct RunDirectory {
    std::string fsFolder;  // as the system spells it, no trailing "/"
    Text spelling;         // its GBK text, as the program sees it
};

struct RunDirectoryState {
    bool overridden = false;
    std::string overrideFolder;
    std::uint64_t askedEpoch = 0;
    bool known = false;
    RunDirectory current;
};

RunDirectoryState& State() {
    static RunDirectoryState state;
    return state;
}

}  // namespace

// Should /proc be missing, the current directory stands in: the start-up
// made it the program's folder.
std::string ProgramFolder() {
    std::vector<char> buffer(4096);
    for (;;) {
        const ssize_t length = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (length < 0) break;
        if (static_cast<std::size_t>(length) < buffer.size()) {
            const std::string_view file(buffer.data(), static_cast<std::size_t>(length));
            const std::size_t slash = file.rfind('/');
            return std::string(file.substr(0, slash == std::string_view::npos ? 0 : slash));
        }
        buffer.resize(buffer.size() * 2);
    }
    std::string folder;
    if (char* cwd = ::getcwd(nullptr, 0)) {
        folder = cwd;
        ::free(cwd);
    }
    if (folder == "/") folder.clear();
    return folder;
}

namespace {

void Adopt(RunDirectoryState& state, std::string folder) {
    if (state.known && folder == state.current.fsFolder) return;
    state.current.spelling = Text(Utf8ToAnsi(folder));
    state.current.fsFolder = std::move(folder);
    state.known = true;
}

// Asked of the system at the first use after each event delivery begins: a
// readlink costs several microseconds, and a listing builds three paths per
// entry.
const RunDirectory& CurrentRunDirectory() {
    RunDirectoryState& state = State();
    if (state.overridden) {
        if (!state.known) Adopt(state, state.overrideFolder);
    } else if (!state.known || state.askedEpoch != CurrentDeliveryEpoch()) {
        Adopt(state, ProgramFolder());
        state.askedEpoch = CurrentDeliveryEpoch();
    }
    return state.current;
}

}  // namespace

Text GetRunDirectory() {
    // Every path is this folder plus a relative part: leave room for that
    // part, so joining them needs no second allocation.
    const std::string& folder = CurrentRunDirectory().spelling.bytes();
    std::string bytes;
    bytes.reserve(folder.size() + 64);
    bytes.append(folder);
    return Text(std::move(bytes));
}

void OverrideRunDirectory(const std::string& utf8Folder) {
    RunDirectoryState& state = State();
    state.overridden = !utf8Folder.empty();
    state.overrideFolder = utf8Folder;
    while (!state.overrideFolder.empty() && state.overrideFolder.back() == '/') state.overrideFolder.pop_back();
    state.known = false;
    // Paths the INI store has already mapped must be mapped again.
    MarkEventDelivery();
}

std::string ToFileSystemPath(const Text& path) {
    const RunDirectory& runDirectory = CurrentRunDirectory();
    std::string_view rest = path.view();
    std::string fsPath;
    // The run directory keeps the system's own bytes: its GBK spelling may
    // hold "?" for characters GBK cannot write.
    const std::string_view spelling = runDirectory.spelling.view();
    if (!spelling.empty() && rest.starts_with(spelling) &&
        (rest.size() == spelling.size() || rest[spelling.size()] == '\\' || rest[spelling.size()] == '/')) {
        fsPath = runDirectory.fsFolder;
        rest.remove_prefix(spelling.size());
    }
    // Convert first, then swap separators: a GBK trail byte may be 0x5C.
    std::string converted = AnsiToUtf8(rest);
    std::replace(converted.begin(), converted.end(), '\\', '/');
    fsPath += converted;
    return fsPath;
}

}  // namespace rt
