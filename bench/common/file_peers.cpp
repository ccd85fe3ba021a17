/*
 * Does file work with plain system calls and with grep, to stand beside the program's own. One
 * part replaces a file by way of a temporary one; the other two search a list of files for a text,
 * in this process or in a grep process. A failed replacement or a failed grep goes to Fail, while
 * ReadAndFind passes over files it cannot open.
 */
#include "common/file_peers.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "common/child.hpp"
#include "common/measure.hpp"

namespace bench {

namespace {

void WriteAll(int fd, std::string_view bytes, const std::string& what) {
    // One write may take only part of the bytes, so the rest is offered again until none is left.
    while (!bytes.empty()) {
        const ssize_t done = ::write(fd, bytes.data(), bytes.size());
        if (done < 0 && errno == EINTR) continue;
        if (done <= 0) Fail("cannot write " + what);
        bytes.remove_prefix(static_cast<std::size_t>(done));
    }
}

}  // namespace

void ReplaceAtomically(const std::string& fsPath, std::string_view bytes) {
    // Beside the target, because rename works only within one file system.
    const std::string temp = fsPath + ".tmp";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) Fail("cannot create " + temp);
    WriteAll(fd, bytes, temp);
    // The order matters: the bytes are synced before the rename, so the name does not come to
    // stand for contents that are still unwritten.
    if (::fsync(fd) != 0 || ::close(fd) != 0 || ::rename(temp.c_str(), fsPath.c_str()) != 0)
        Fail("cannot replace " + fsPath);
}

std::vector<std::size_t> ReadAndFind(const std::vector<std::string>& fsPaths, std::string_view text) {
    std::vector<std::size_t> found;
    // Kept outside the loop so that its memory is used again for the next file.
    std::string bytes;
    for (std::size_t i = 0; i < fsPaths.size(); ++i) {
        const int fd = ::open(fsPaths[i].c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat info {};
        if (::fstat(fd, &info) == 0) {
            bytes.resize(static_cast<std::size_t>(info.st_size));
            std::size_t filled = 0;
            while (filled < bytes.size()) {
                const ssize_t done = ::read(fd, bytes.data() + filled, bytes.size() - filled);
                if (done <= 0) break;
                filled += static_cast<std::size_t>(done);
            }
            // A file that became shorter after fstat gives fewer bytes than its size said; the
            // unfilled tail must not be searched.
            bytes.resize(filled);
            // As the program's search: only what stands before a zero byte.
            const std::size_t zero = bytes.find('\0');
            const std::size_t length = zero == std::string::npos ? bytes.size() : zero;
            if (::memmem(bytes.data(), length, text.data(), text.size())) found.push_back(i);
        }
        ::close(fd);
    }
    return found;
}

std::vector<std::string> GrepFilesWith(const std::string& folder, const std::vector<std::string>& names,
                                       std::string_view text) {
    // -l prints names only and -F takes the text literally; -e and -- let the text and the names
    // begin with a dash.
    std::vector<std::string> arguments = {"-lF", "-e", std::string(text), "--"};
    arguments.insert(arguments.end(), names.begin(), names.end());
    const ChildResult grep = RunChild("grep", arguments, folder);
    // 0: some file held the text; 1: none did; anything else is trouble.
    if (grep.exitCode != 0 && grep.exitCode != 1) Fail("grep failed");
    std::vector<std::string> printed;
    for (std::size_t start = 0; start < grep.output.size();) {
        const std::size_t end = grep.output.find('\n', start);
        // Without a final newline the count is huge, and substr cuts it to what is left.
        printed.push_back(grep.output.substr(start, end - start));
        start = end == std::string::npos ? grep.output.size() : end + 1;
    }
    return printed;
}

}  // namespace bench
