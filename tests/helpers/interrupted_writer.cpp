// Child process for the interrupted-write test: rewrites one file over and
// over until it is killed.
//   interrupted_writer bytes <file> <size>  whole file of one letter, the
//                                           letter changing with each write
//   interrupted_writer ini <file>           the title of section "1", a new
//                                           one with each write
// Prints "ready" once the first write is done.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "runtime/codepage.hpp"
#include "runtime/files.hpp"
#include "runtime/ini.hpp"

int main(int argc, char** argv) {
    if (argc < 3) return 2;
    const std::string mode = argv[1];
    const rt::Text path(rt::Utf8ToAnsi(argv[2]));
    const std::size_t size = argc > 3 ? std::strtoul(argv[3], nullptr, 10) : 0;
    for (unsigned long round = 0;; ++round) {
        bool written = false;
        if (mode == "bytes") {
            written = rt::WriteFileBytes(path, rt::ByteBlock(std::string(size, static_cast<char>('A' + round % 26))));
        } else {
            const rt::Text title = rt::Ansi("第") + rt::ToText(static_cast<std::int32_t>(round)) + rt::Ansi("次");
            written = rt::WriteIniValue(path, rt::Ansi("1"), rt::Ansi("代码名称"), title);
        }
        if (!written) return 1;
        if (round == 0) {
            std::puts("ready");
            std::fflush(stdout);
        }
    }
}
