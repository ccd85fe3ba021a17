/*
 * Builds a synthetic snippet library whose texts depend only on the snippet's number, so repeated
 * runs measure the same bytes. WriteLibrary drives the work: it writes the category file, then the
 * index from TitleOf and CategoryOf, then the content files from ContentOf. Titles and contents
 * are draws from small word tables, each draw numbered and scrambled by Mix. The texts are GBK
 * bytes, while file names are passed as they stand in the source.
 */
#include "common/library.hpp"

#include <QDir>

#include <cstdint>
#include <iterator>

#include "support/fixture.hpp"

namespace bench {

using testsupport::Gbk;

namespace {

// A cheap, well-mixed number for each (id, step): the same library every run.
std::uint64_t Mix(std::uint64_t value) {
    // Unsigned arithmetic wraps by definition, so overflow here is harmless.
    value += 0x9E3779B97F4A7C15ull;
    value = (value ^ (value >> 30)) * 0xBF58476D1CE4E5B9ull;
    value = (value ^ (value >> 27)) * 0x94D049BB133111EBull;
    return value ^ (value >> 31);
}

const std::string& TitleWord(std::uint64_t pick) {
    static const std::string words[] = {"sort",      "vector",    "for",       "list",     "read",      "file",
                                        "order",     "parse",     "string",    "map",      Gbk("代码"), Gbk("函数"),
                                        Gbk("排序"), Gbk("文件"), Gbk("变量"), Gbk("数组")};
    return words[pick % std::size(words)];
}

const std::string& ContentPiece(std::uint64_t pick) {
    static const std::string pieces[] = {"int ",      "return ", "for (",          "i++) ",     "{ ",
                                         "} ",        ";\r\n",   "x = y + 1",      Gbk("代码"), Gbk("函数"),
                                         Gbk("变量"), "// ",     "printf(\"%d\")", "\t"};
    return pieces[pick % std::size(pieces)];
}

}  // namespace

std::string CategoryName(int number) { return Gbk("分类") + std::to_string(number); }

// Gives 1 to 5: id 5 falls in category 1, id 1 in category 2.
int CategoryOf(int id) { return 1 + id % kCategories; }

std::string TitleOf(int id) {
    // Each id owns 256 draw numbers; a title needs a dozen at most, so titles never share draws.
    const auto seed = static_cast<std::uint64_t>(id) << 8;
    std::string title = TitleWord(Mix(seed));
    // The target is 20 to 40 bytes, and the last word may overrun it, up to 46.
    const std::size_t length = 20 + Mix(seed + 1) % 21;
    for (std::uint64_t step = 2; title.size() < length; ++step) title += " " + TitleWord(Mix(seed + step));
    return title;
}

std::string ContentOf(int id) {
    constexpr std::size_t kBytes = 2048;
    const auto seed = static_cast<std::uint64_t>(id) << 16;
    std::string text;
    // The spare bytes cover the last piece's overrun, or the planted needle with its two spaces.
    text.reserve(kBytes + 16);
    for (std::uint64_t step = 0; text.size() < kBytes; ++step) text += ContentPiece(Mix(seed + step));
    // The Chinese pieces have no byte below 0x80, so a cut just after an
    // ASCII byte never splits a character.
    text.resize(kBytes);
    while (!text.empty() && static_cast<unsigned char>(text.back()) >= 0x80) text.pop_back();
    if (id % kNeedleEvery == kCategories) {
        // For 2048 bytes this starts at 1792, then steps back until the byte before is ASCII, so
        // the insertion splits no character.
        std::size_t at = text.size() - text.size() / 8;
        while (at > 0 && static_cast<unsigned char>(text[at - 1]) >= 0x80) --at;
        text.insert(at, std::string(" ") + kNeedle + " ");
    }
    return text;
}

std::string LargeContent(std::size_t bytes) {
    const std::string lines[] = {
        Gbk("<td class=\"name\">变量名称</td> <!-- 代码 -->\r\n"),
        "function next(x) { return x + 1; }\r\n",
        Gbk("    // 函数：取下一个编号\r\n"),
        "    for (int i = 0; i < count; i++) { total += values[i]; }\r\n",
    };
    std::string text;
    text.reserve(bytes);
    // No line is longer than 80 bytes, so the text never passes the target and the unsigned
    // subtraction below cannot wrap. A target of 80 or less gives only spaces.
    for (std::size_t line = 0; text.size() + 80 < bytes; ++line) text += lines[line % std::size(lines)];
    text.append(bytes - text.size(), ' ');
    return text;
}

std::string ContentPath(const testsupport::DataFolder& folder, int id) {
    return folder.file("代码目录/" + std::to_string(id) + ".Q-Code");
}

void WriteLibrary(const testsupport::DataFolder& folder, const LibraryLayout& layout) {
    std::string categories;
    for (int number = 1; number <= kCategories; ++number) {
        categories += "[" + std::to_string(number) + "]\r\n" + Gbk("分类名称=") + CategoryName(number) + "\r\n";
        if (number == 1) categories += Gbk("[系统信息]\r\n当前编号=") + std::to_string(kCategories) + "\r\n";
    }
    folder.write("代码分类.Q-DB", categories);

    std::string index;
    index.reserve(static_cast<std::size_t>(layout.snippets) * 72);
    const std::string titleKey = Gbk("代码名称=");
    const std::string categoryKey = Gbk("代码分类=");
    for (int id = 1; id <= layout.snippets; ++id) {
        index += "[" + std::to_string(id) + "]\r\n" + titleKey + TitleOf(id) + "\r\n" + categoryKey +
                 CategoryName(CategoryOf(id)) + "\r\n";
        if (id == 1) index += Gbk("[系统信息]\r\n当前编号=") + std::to_string(layout.snippets) + "\r\n";
    }
    folder.write("代码数据.Q-DB", index);

    QDir().mkpath(QString::fromStdString(folder.file("代码目录")));
    // The smaller count ends the loop, so no content file lacks an index entry.
    for (int id = 1; id <= layout.snippets && id <= layout.contentFiles; ++id)
        testsupport::WriteFile(ContentPath(folder, id), ContentOf(id));
}

}  // namespace bench
