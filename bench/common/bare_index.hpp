// The snippet index read the plain way, without the program's runtime: the
// peers' own copy of the titles, for the bare list and the start-up peer.
#pragma once

#include <QString>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace bench {

struct BareEntry {
    int id = 0;
    QString title;
    QString category;
};

// Every entry in file order, the counter's section passed over; keys split
// at the first "=", blanks around names and values dropped.
std::vector<BareEntry> ParseSnippetIndex(std::string_view gbk);
// The index file read whole with QFile and parsed.
std::vector<BareEntry> ReadSnippetIndex(const std::string& fsPath);

QString DecodeGbk(std::string_view gbk);

// GBK to UTF-8 in one pass of one converter, into a buffer that is not
// zero-filled first.
struct Utf8Text {
    std::unique_ptr<char[]> bytes;
    std::size_t size = 0;
    std::string_view view() const { return {bytes.get(), size}; }
};
Utf8Text GbkToUtf8(std::string_view gbk);

}  // namespace bench
