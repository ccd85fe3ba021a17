// The INI store reading arbitrary file bytes: list the sections, read keys
// of each, write a key, read it back.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "runtime/codepage.hpp"
#include "runtime/files.hpp"
#include "runtime/ini.hpp"
#include "runtime/run_directory.hpp"
#include "runtime/storage/delivery_epoch.hpp"
#include "runtime/testing/testing.hpp"

namespace {

// Made on the first call and kept for the whole process, so every input overwrites the same index
// file.
const std::string& Folder() {
    static const std::string folder = [] {
        // In memory where there is a tmpfs: every write is flushed to disk.
        char pattern[] = "/dev/shm/varnelo-fuzz-ini-XXXXXX";
        // mkdtemp writes the final name into its argument, hence the local arrays; a null result
        // leads to the second folder.
        if (char* made = mkdtemp(pattern)) return std::string(made);
        char fallback[] = "/tmp/varnelo-fuzz-ini-XXXXXX";
        return std::string(mkdtemp(fallback));
    }();
    return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    rt::SetRunDirectoryForTesting(Folder());
    const rt::Text path = rt::GetRunDirectory() + rt::Ansi("\\代码数据.Q-DB");
    {
        // The inner block closes the stream, so the bytes have left its buffer before the store
        // reads the file.
        std::ofstream out(Folder() + "/代码数据.Q-DB", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    // The file was replaced without the store's functions, so a new delivery is marked before the
    // first read.
    rt::MarkEventDelivery();
    const rt::Text title = rt::Ansi("代码名称");
    const rt::TextArray sections = rt::ListIniSections(path);
    for (const rt::Text& section : sections) {
        (void)rt::ReadIniValue(path, section, title);
        (void)rt::ReadIniValue(path, section, rt::Ansi("代码分类"));
    }
    // Input without a section still exercises the write, under a section named 1.
    const rt::Text section = sections.empty() ? rt::Text(std::string_view("1")) : sections.front();
    const rt::Text value{std::string_view("new value")};
    // A refused write is accepted; only one that reports success must read back unchanged.
    if (rt::WriteIniValue(path, section, title, value) && rt::ReadIniValue(path, section, title) != value) {
        __builtin_trap();
    }
    rt::MarkEventDelivery();
    (void)rt::ListIniSections(path);
    // Without a key the write removes the whole section, here the last one listed before the value
    // was written.
    if (!sections.empty()) rt::WriteIniValue(path, sections.back());
    return 0;
}
