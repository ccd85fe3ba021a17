// Child process for the tests of writes made as another user: one write
// through the runtime, its outcome on standard output.
//   write_once bytes <file> <text>            the whole file
//   write_once ini <file> <section> <key> <value>
// Prints "written", or "failed: <reason>" (UTF-8).
#include <cstdio>
#include <string>

#include "runtime/codepage.hpp"
#include "runtime/file_errors.hpp"
#include "runtime/files.hpp"
#include "runtime/ini.hpp"

int main(int argc, char** argv) {
    if (argc < 4) return 2;
    const std::string mode = argv[1];
    const rt::Text path(rt::Utf8ToAnsi(argv[2]));
    bool written = false;
    if (mode == "bytes") {
        written = rt::WriteFileBytes(path, rt::ByteBlock(rt::Utf8ToAnsi(argv[3])));
    } else if (mode == "ini" && argc >= 6) {
        written = rt::WriteIniValue(path, rt::Ansi(argv[3]), rt::Ansi(argv[4]), rt::Ansi(argv[5]));
    } else {
        return 2;
    }
    if (written)
        std::puts("written");
    else
        std::printf("failed: %s\n", rt::AnsiToUtf8(rt::LastFileError().view()).c_str());
    return 0;
}
