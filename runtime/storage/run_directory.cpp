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

// Made at its first use, so it is there whenever another file's
// initialization asks.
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
    // Until the next delivery, or the next change of the override.
    detail::g_runDirectoryAnswer = &state.current.spelling;
    return state.current;
}

}  // namespace

const Text* detail::g_runDirectoryAnswer = nullptr;

const Text& detail::AskRunDirectory() { return CurrentRunDirectory().spelling; }

void OverrideRunDirectory(const std::string& utf8Folder) {
    RunDirectoryState& state = State();
    state.overridden = !utf8Folder.empty();
    state.overrideFolder = utf8Folder;
    while (!state.overrideFolder.empty() && state.overrideFolder.back() == '/') state.overrideFolder.pop_back();
    state.known = false;
    // Paths the INI store has already mapped must be mapped again.
    MarkEventDelivery();
}

namespace {

// The folder part of a relative path, up to and with its last separator:
// the content files of one folder share it, so it is converted once, not
// for each of thousands of files. A GBK trail byte may be 0x5C, so only a
// backslash that stands as a character of its own ends the folder part
// (the converter pairs 0x81-0xFE with any byte that can follow, 0x5C too).
std::size_t FolderPartLength(std::string_view ansi) {
    std::size_t length = 0;
    for (std::size_t i = 0; i < ansi.size(); ++i) {
        const auto byte = static_cast<unsigned char>(ansi[i]);
        if (byte >= 0x81 && byte <= 0xFE) {
            ++i;
        } else if (byte == '\\') {
            length = i + 1;
        }
    }
    return length;
}

// A relative path as the file system spells it: converted, then its
// separators swapped (after the conversion, as a trail byte may be 0x5C).
std::string FileSystemSpelling(std::string_view ansi) {
    std::string converted = AnsiToUtf8(ansi);
    std::replace(converted.begin(), converted.end(), '\\', '/');
    return converted;
}

void AppendFileSystemSpelling(std::string& fsPath, std::string_view ansi) {
    struct FolderMemo {
        std::string ansi;
        std::string spelling;
    };
    static FolderMemo memo;
    const std::size_t folderLength = FolderPartLength(ansi);
    const std::string_view folder = ansi.substr(0, folderLength);
    if (folder != memo.ansi) {
        memo.ansi.assign(folder);
        memo.spelling = FileSystemSpelling(folder);
    }
    fsPath += memo.spelling;
    const std::string_view name = ansi.substr(folderLength);
    if (std::all_of(name.begin(), name.end(), [](char byte) { return static_cast<unsigned char>(byte) < 0x80; }))
        fsPath += name;  // ASCII reads the same in UTF-8, and holds no separator here
    else
        fsPath += FileSystemSpelling(name);
}

}  // namespace

void SpellFileSystemPath(const Text& path, std::string& fsPath) {
    const RunDirectory& runDirectory = CurrentRunDirectory();
    std::string_view rest = path.view();
    // The run directory keeps the system's own bytes: its GBK spelling may
    // hold "?" for characters GBK cannot write.
    const std::string_view spelling = runDirectory.spelling.view();
    const bool inRunDirectory =
        !spelling.empty() && rest.starts_with(spelling) &&
        (rest.size() == spelling.size() || rest[spelling.size()] == '\\' || rest[spelling.size()] == '/');
    if (inRunDirectory) rest.remove_prefix(spelling.size());
    fsPath.clear();
    // Room for the whole path at once: a GBK character of two bytes takes
    // three in UTF-8.
    fsPath.reserve((inRunDirectory ? runDirectory.fsFolder.size() : 0) + rest.size() + rest.size() / 2);
    if (inRunDirectory) fsPath = runDirectory.fsFolder;
    AppendFileSystemSpelling(fsPath, rest);
}

std::string ToFileSystemPath(const Text& path) {
    std::string fsPath;
    SpellFileSystemPath(path, fsPath);
    return fsPath;
}

}  // namespace rt
