#include "runtime/codepage.hpp"

#include <iconv.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <climits>
#include <cstring>
#include <memory>
#include <optional>

namespace rt {

namespace {

enum class Charset { Gbk, Utf8, Utf16 };

const char* IconvName(Charset charset) {
    switch (charset) {
    case Charset::Gbk: return "GBK";
    case Charset::Utf8: return "UTF-8";
    case Charset::Utf16: break;
    }
    // char16_t units in the machine's own byte order, without a byte-order mark.
    return std::endian::native == std::endian::little ? "UTF-16LE" : "UTF-16BE";
}

std::optional<Charset> ByteCharset(unsigned codePage) {
    if (codePage == CP_ACP || codePage == CP_GBK) return Charset::Gbk;
    if (codePage == CP_UTF8) return Charset::Utf8;
    return std::nullopt;
}

class IconvHandle {
public:
    IconvHandle(Charset from, Charset to) : cd_(iconv_open(IconvName(to), IconvName(from))) {}
    ~IconvHandle() {
        if (valid()) iconv_close(cd_);
    }
    IconvHandle(const IconvHandle&) = delete;
    IconvHandle& operator=(const IconvHandle&) = delete;

    bool valid() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
    iconv_t get() const { return cd_; }

private:
    iconv_t cd_;
};

// Opened once per direction; an iconv handle carries conversion state, so
// each thread keeps its own.
iconv_t Handle(Charset from, Charset to) {
    thread_local std::array<std::unique_ptr<IconvHandle>, 9> handles;
    auto& handle = handles[static_cast<std::size_t>(from) * 3 + static_cast<std::size_t>(to)];
    if (!handle) handle = std::make_unique<IconvHandle>(from, to);
    return handle->valid() ? handle->get() : reinterpret_cast<iconv_t>(-1);
}

// Where converted bytes go: only counted (a size query, through a small
// scratch buffer so that no output of full size is made), into a caller's
// buffer of fixed size, or into a string that grows as needed.
class Sink {
public:
    Sink() : kind_(Kind::Count) {}
    Sink(char* buffer, std::size_t capacity) : kind_(Kind::Fixed), base_(buffer), capacity_(capacity) {}
    Sink(std::string& out, std::size_t expected) : kind_(Kind::Grow), grown_(&out) {
        out.resize(std::max<std::size_t>(expected, 16));
        Rebase();
    }

    std::size_t size() const { return size_; }

    // The free space iconv writes into next.
    void Window(char** at, std::size_t* room) {
        if (kind_ == Kind::Count) {
            *at = scratch_.data();
            *room = scratch_.size();
        } else {
            *at = base_ + size_;
            *room = capacity_ - size_;
        }
    }
    void Commit(const char* windowStart, const char* end) { size_ += static_cast<std::size_t>(end - windowStart); }

    // The window is full; false when no more room can be had.
    bool MakeRoom(std::size_t atLeast) {
        switch (kind_) {
        case Kind::Count: return true;
        case Kind::Fixed: return false;
        case Kind::Grow: break;
        }
        grown_->resize(std::max(grown_->size() * 2, size_ + atLeast));
        Rebase();
        return true;
    }

    bool Append(std::string_view bytes) {
        if (kind_ != Kind::Count && capacity_ - size_ < bytes.size() && !MakeRoom(bytes.size())) return false;
        if (kind_ != Kind::Count) std::memcpy(base_ + size_, bytes.data(), bytes.size());
        size_ += bytes.size();
        return true;
    }

    // A growing string is cut to what was written.
    void Finish() {
        if (kind_ == Kind::Grow) grown_->resize(size_);
    }

private:
    enum class Kind { Count, Fixed, Grow };

    void Rebase() {
        base_ = grown_->data();
        capacity_ = grown_->size();
    }

    Kind kind_;
    char* base_ = nullptr;
    std::size_t capacity_ = 0;
    std::size_t size_ = 0;
    std::string* grown_ = nullptr;
    std::array<char, 8192> scratch_;
};

// How much of the input a replacement stands for. iconv stops on the first
// unit it cannot take and consumes none of it.
std::size_t UnconvertibleLength(Charset from, const char* at, std::size_t left) {
    if (from != Charset::Utf16) return 1;  // one byte; what follows is decoded afresh
    // A whole surrogate pair is one character with no form in the target.
    char16_t first = 0;
    char16_t second = 0;
    std::memcpy(&first, at, sizeof first);
    if (left >= 4) std::memcpy(&second, at + 2, sizeof second);
    const bool pair = first >= 0xD800 && first <= 0xDBFF && second >= 0xDC00 && second <= 0xDFFF;
    return pair ? 4 : 2;
}

struct Outcome {
    bool complete = false;  // false: the sink ran out of room, or iconv is missing
    bool replaced = false;
};

// Converts all of input, putting `replacement` in place of whatever cannot
// be converted and going on after it. The common case is a single iconv
// call per window of output.
Outcome Convert(Charset from, Charset to, std::string_view input, std::string_view replacement, Sink& sink) {
    Outcome outcome;
    const iconv_t cd = Handle(from, to);
    if (cd == reinterpret_cast<iconv_t>(-1)) return outcome;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char* in = const_cast<char*>(input.data());  // iconv does not write through it
    std::size_t left = input.size();
    while (left > 0) {
        char* windowStart = nullptr;
        std::size_t room = 0;
        sink.Window(&windowStart, &room);
        char* out = windowStart;
        const std::size_t result = iconv(cd, &in, &left, &out, &room);
        const int error = errno;
        sink.Commit(windowStart, out);
        if (result != static_cast<std::size_t>(-1)) break;
        if (error == E2BIG) {
            if (!sink.MakeRoom(16)) return outcome;
            continue;
        }
        if (error != EILSEQ && error != EINVAL) return outcome;
        // EINVAL: the input ends inside a character, which is replaced whole.
        const std::size_t skipped = error == EINVAL ? left : UnconvertibleLength(from, in, left);
        if (!sink.Append(replacement)) return outcome;
        outcome.replaced = true;
        in += skipped;
        left -= skipped;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    outcome.complete = true;
    return outcome;
}

// A function, not a global, so that texts made during static initialisation
// elsewhere can use it.
std::string_view ReplacementUtf16() {
    static constexpr char16_t unit = 0xFFFD;
    return {reinterpret_cast<const char*>(&unit), sizeof unit};
}
constexpr std::string_view kReplacementUtf8 = "\xEF\xBF\xBD";

// The replacement of a character with no GBK form: the default character
// given (one character, of one or two bytes), else "?".
std::string_view DefaultCharacter(const char* defaultChar) {
    if (defaultChar == nullptr) return "?";
    const auto first = static_cast<unsigned char>(defaultChar[0]);
    const bool doubleByte = first >= 0x81 && first <= 0xFE && defaultChar[1] != '\0';
    return std::string_view(defaultChar, doubleByte ? 2 : 1);
}

int ToCount(std::size_t count) { return count > INT_MAX ? 0 : static_cast<int>(count); }

// UTF-16 to UTF-8 needs no tables, so it is done here in two tight passes
// (size, then bytes), several times faster than iconv on the multi-megabyte
// texts the viewer shows. An unpaired surrogate stands for U+FFFD.
template <typename Visit>
void ForEachCodePoint(std::u16string_view units, Visit visit) {
    for (std::size_t i = 0; i < units.size(); ++i) {
        char32_t c = units[i];
        if (c >= 0xD800 && c <= 0xDFFF) {
            const bool pair = c <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF;
            if (pair) {
                c = 0x10000 + ((c - 0xD800) << 10) + (units[i + 1] - 0xDC00);
                ++i;
            } else {
                c = 0xFFFD;
            }
        }
        visit(c);
    }
}

std::size_t Utf8Length(std::u16string_view units) {
    std::size_t length = 0;
    ForEachCodePoint(units, [&](char32_t c) { length += c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4; });
    return length;
}

void EncodeUtf8(std::u16string_view units, char* out) {
    const auto put = [&](char32_t byte) { *out++ = static_cast<char>(byte); };
    ForEachCodePoint(units, [&](char32_t c) {
        if (c < 0x80) {
            put(c);
        } else if (c < 0x800) {
            put(0xC0 | (c >> 6));
            put(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            put(0xE0 | (c >> 12));
            put(0x80 | ((c >> 6) & 0x3F));
            put(0x80 | (c & 0x3F));
        } else {
            put(0xF0 | (c >> 18));
            put(0x80 | ((c >> 12) & 0x3F));
            put(0x80 | ((c >> 6) & 0x3F));
            put(0x80 | (c & 0x3F));
        }
    });
}

}  // namespace
int MultiByteToWideChar(unsigned codePage, unsigned /*flags*/, const char* src, int srcLength, char16_t* dst,
                        int dstUnits) {
    const auto from = ByteCharset(codePage);
    if (!from || src == nullptr || srcLength < -1 || dstUnits < 0 || (dstUnits > 0 && dst == nullptr)) return 0;
    const std::size_t length = srcLength == -1 ? std::strlen(src) + 1 : static_cast<std::size_t>(srcLength);
    if (length == 0) return 0;
    Sink sink = dstUnits == 0 ? Sink() : Sink(reinterpret_cast<char*>(dst), static_cast<std::size_t>(dstUnits) * 2);
    const Outcome outcome = Convert(*from, Charset::Utf16, {src, length}, ReplacementUtf16(), sink);
    return outcome.complete ? ToCount(sink.size() / 2) : 0;
}

int WideCharToMultiByte(unsigned codePage, unsigned /*flags*/, const char16_t* src, int srcLength, char* dst,
                        int dstBytes, const char* defaultChar, int* usedDefault) {
    const auto to = ByteCharset(codePage);
    if (!to || src == nullptr || srcLength < -1 || dstBytes < 0 || (dstBytes > 0 && dst == nullptr)) return 0;
    const std::size_t units =
        srcLength == -1 ? std::char_traits<char16_t>::length(src) + 1 : static_cast<std::size_t>(srcLength);
    if (*to == Charset::Utf8) {
        // Every character has a UTF-8 form: no default character, and the
        // flag is left alone.
        const std::u16string_view text(src, units);
        const std::size_t length = Utf8Length(text);
        if (dstBytes == 0) return ToCount(length);
        if (length > static_cast<std::size_t>(dstBytes)) return 0;
        EncodeUtf8(text, dst);
        return ToCount(length);
    }
    if (usedDefault != nullptr) *usedDefault = 0;
    if (units == 0) return 0;
    Sink sink = dstBytes == 0 ? Sink() : Sink(dst, static_cast<std::size_t>(dstBytes));
    const Outcome outcome = Convert(Charset::Utf16, Charset::Gbk, {reinterpret_cast<const char*>(src), units * 2},
                                    DefaultCharacter(defaultChar), sink);
    if (usedDefault != nullptr && outcome.replaced) *usedDefault = 1;
    return outcome.complete ? ToCount(sink.size()) : 0;
}

// The conveniences convert in one pass straight into their result rather
// than through a size query and a second conversion: contents shown can be
// tens of megabytes.

std::u16string AnsiToUtf16(std::string_view ansi) {
    // Every byte gives at most one unit, so the input length is enough room.
    std::u16string units(ansi.size(), u'\0');
    Sink sink(reinterpret_cast<char*>(units.data()), units.size() * 2);
    Convert(Charset::Gbk, Charset::Utf16, ansi, ReplacementUtf16(), sink);
    units.resize(sink.size() / 2);
    return units;
}

std::string Utf16ToAnsi(std::u16string_view utf16) {
    std::string ansi;
    Sink sink(ansi, utf16.size() + utf16.size() / 2);
    Convert(Charset::Utf16, Charset::Gbk, {reinterpret_cast<const char*>(utf16.data()), utf16.size() * 2},
            DefaultCharacter(nullptr), sink);
    sink.Finish();
    return ansi;
}

std::string AnsiToUtf8(std::string_view ansi) {
    // Directly, without the UTF-16 step: the bytes are the same, since both
    // ways replace an undecodable byte by U+FFFD.
    std::string utf8;
    Sink sink(utf8, ansi.size() + ansi.size() / 2);
    Convert(Charset::Gbk, Charset::Utf8, ansi, kReplacementUtf8, sink);
    sink.Finish();
    return utf8;
}

std::string Utf8ToAnsi(std::string_view utf8) {
    std::u16string units(utf8.size(), u'\0');
    Sink sink(reinterpret_cast<char*>(units.data()), units.size() * 2);
    Convert(Charset::Utf8, Charset::Utf16, utf8, ReplacementUtf16(), sink);
    units.resize(sink.size() / 2);
    return Utf16ToAnsi(units);
}

Text Ansi(std::string_view utf8) { return Text(Utf8ToAnsi(utf8)); }

}  // namespace rt
