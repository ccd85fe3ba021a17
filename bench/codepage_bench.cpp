// The code-page conversions of a 50 MB content file, each way:
//   show_ms  GBK to the viewer's UTF-8, through the program's own AnsiToUtf8
//            (two size queries and two conversions)
//   save_ms  the viewer's UTF-8 back to GBK, by the same calls the save makes
// for three texts: code (mostly ASCII, Chinese comments and names), Chinese
// text alone, and Chinese text with characters of the user-defined areas.
// Times are medians in milliseconds; MB/s counts the GBK bytes.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "app/save_snippet.hpp"
#include "app/show_snippet.hpp"
#include "runtime/codepage.hpp"
#include "runtime/text.hpp"

namespace {

constexpr std::size_t kBytes = 50u << 20;
constexpr int kRuns = 7;

// The texts are written as GBK bytes, so that they need no conversion to be
// made: 代码 B4FA C2EB, 变量 B1E4 C1BF, 函数 BAAF CAFD, 注释 D7A2 CACD.
std::string Repeat(const std::string& piece) {
    std::string text;
    text.reserve(kBytes);
    while (text.size() + piece.size() <= kBytes) text += piece;
    text.append(kBytes - text.size(), ' ');
    return text;
}

std::string CodeText() {
    return Repeat(
        "<td class=\"name\">\xB1\xE4\xC1\xBF</td> <!-- \xB4\xFA\xC2\xEB -->\r\n"
        "function next(x) { return x + 1; }\r\n"
        "    // \xBA\xAF\xCA\xFD\xA3\xBA\xD7\xA2\xCA\xCD\r\n"
        "    for (int i = 0; i < count; i++) { total += values[i]; }\r\n");
}

std::string ChineseText() {
    return Repeat(
        "\xB4\xFA\xC2\xEB\xB1\xE4\xC1\xBF\xBA\xAF\xCA\xFD\xD7\xA2\xCA\xCD"
        "\xB4\xFA\xC2\xEB\xB1\xE4\xC1\xBF\xBA\xAF\xCA\xFD\xD7\xA2\xCA\xCD\r\n");
}

// One character of the user-defined areas (AAA1, F8A1, A140) in every four.
std::string UserDefinedText() {
    return Repeat(
        "\xB4\xFA\xC2\xEB\xAA\xA1\xB1\xE4\xC1\xBF\xF8\xA1"
        "\xBA\xAF\xCA\xFD\xA1\x40\xD7\xA2\xCA\xCD\r\n");
}

// What the save writes: the program's own conversion.
std::string SaveForm(const rt::ByteBlock& utf8) { return app::Utf8ToAnsiText(utf8).bytes(); }

template <typename Work>
double MedianMs(Work&& work) {
    std::vector<double> times;
    for (int run = 0; run < kRuns; ++run) {
        const auto start = std::chrono::steady_clock::now();
        work();
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

}  // namespace

int main() {
    struct Case {
        const char* name;
        std::string (*make)();
    };
    const Case cases[] = {{"code", CodeText}, {"chinese", ChineseText}, {"user_defined", UserDefinedText}};
    for (const Case& which : cases) {
        const std::string gbk = which.make();
        rt::ByteBlock utf8;
        const double show = MedianMs([&] { utf8 = app::AnsiToUtf8(rt::Text(gbk)); });
        utf8 = rt::LeftBytes(std::move(utf8), static_cast<std::int32_t>(utf8.size()) - 1);  // without its zero
        std::string back;
        const double save = MedianMs([&] { back = SaveForm(utf8); });
        const double mb = static_cast<double>(gbk.size()) / (1u << 20);
        std::printf(
            "codepage text=%s gbk_mb=%.1f utf8_mb=%.1f show_ms=%.1f show_mb_s=%.0f save_ms=%.1f "
            "save_mb_s=%.0f round_trip=%s\n",
            which.name, mb, static_cast<double>(utf8.size()) / (1u << 20), show, mb / show * 1000, save,
            mb / save * 1000, back == gbk ? "exact" : "changed");
        std::fflush(stdout);
    }
    return 0;
}
