/*
 * Turns a file's bytes into the text an IniDocument parses, and a document's pieces back into file
 * bytes. Decoding picks the encoding from the mark at the front, drops the mark and takes UTF-16
 * through units to UTF-8; encoding runs the same steps backwards and puts the mark in front again.
 * No state is kept between calls, so the caller must carry the encoding from the decode to the
 * encode.
 */
#include "runtime/storage/ini_encoding.hpp"

#include <climits>

#include "runtime/codepage.hpp"

namespace rt {

namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LeMark = "\xFF\xFE";
constexpr std::string_view kUtf16BeMark = "\xFE\xFF";

std::string_view MarkOf(IniEncoding encoding) {
    switch (encoding) {
    case IniEncoding::Utf8: return kUtf8Mark;
    case IniEncoding::Utf16Le: return kUtf16LeMark;
    case IniEncoding::Utf16Be: return kUtf16BeMark;
    case IniEncoding::Ansi: break;
    }
    return {};
}

IniEncoding EncodingOf(std::string_view bytes) {
    if (bytes.starts_with(kUtf8Mark)) return IniEncoding::Utf8;
    if (bytes.starts_with(kUtf16LeMark)) return IniEncoding::Utf16Le;
    if (bytes.starts_with(kUtf16BeMark)) return IniEncoding::Utf16Be;
    return IniEncoding::Ansi;
}

std::u16string UnitsOf(std::string_view bytes, bool bigEndian) {
    // The division drops an odd last byte: five bytes give two units. DecodeIniFile tests the size
    // for that itself.
    std::u16string units(bytes.size() / 2, u'\0');
    for (std::size_t i = 0; i < units.size(); ++i) {
        const auto first = static_cast<unsigned char>(bytes[2 * i]);
        const auto second = static_cast<unsigned char>(bytes[2 * i + 1]);
        // The bytes 41 00 give 0x0041 in little-endian order and 0x4100 in big-endian order. The
        // unsigned casts above keep a byte from 0x80 up from spreading its sign bit over the other
        // half.
        units[i] = static_cast<char16_t>(bigEndian ? first << 8 | second : second << 8 | first);
    }
    return units;
}

void AppendUnits(std::u16string_view units, bool bigEndian, std::string& out) {
    const std::size_t start = out.size();
    out.resize(start + units.size() * 2);
    // Taken only after the resize, which may move the buffer.
    char* at = out.data() + start;
    for (const char16_t unit : units) {
        const auto high = static_cast<char>(unit >> 8);
        const auto low = static_cast<char>(unit & 0xFF);
        *at++ = bigEndian ? high : low;
        *at++ = bigEndian ? low : high;
    }
}

// These two answer false when the text is too long for one call of the
// code-page layer.
bool Utf16ToUtf8(std::u16string_view units, std::string& utf8) {
    utf8.clear();
    // A length of zero makes the conversion call fail, so without this a file holding only its
    // mark would count as not writable.
    if (units.empty()) return true;
    if (units.size() > INT_MAX) return false;
    const int length = static_cast<int>(units.size());
    // With no buffer the call only measures; the second call must then write exactly that many
    // bytes.
    const int needed = WideCharToMultiByte(CP_UTF8, 0, units.data(), length, nullptr, 0, nullptr, nullptr);
    if (needed <= 0) return false;
    utf8.resize(static_cast<std::size_t>(needed));
    return WideCharToMultiByte(CP_UTF8, 0, units.data(), length, utf8.data(), needed, nullptr, nullptr) == needed;
}

bool Utf8ToUtf16(std::string_view utf8, std::u16string& units) {
    units.clear();
    if (utf8.empty()) return true;
    if (utf8.size() > INT_MAX) return false;
    const int length = static_cast<int>(utf8.size());
    const int needed = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), length, nullptr, 0);
    if (needed <= 0) return false;
    units.resize(static_cast<std::size_t>(needed));
    return MultiByteToWideChar(CP_UTF8, 0, utf8.data(), length, units.data(), needed) == needed;
}

}  // namespace

IniFileForm DecodeIniFile(std::string& bytes) {
    IniFileForm form;
    form.encoding = EncodingOf(bytes);
    if (form.encoding == IniEncoding::Ansi) return form;
    // A view into bytes, so it must not be used once bytes is changed.
    const std::string_view body = std::string_view(bytes).substr(MarkOf(form.encoding).size());
    if (form.encoding == IniEncoding::Utf8) {
        bytes.erase(0, kUtf8Mark.size());
        return form;
    }
    const std::u16string units = UnitsOf(body, form.encoding == IniEncoding::Utf16Be);
    std::string text;
    std::u16string back;
    // Lone surrogates or an odd last byte do not survive the way through
    // UTF-8: a write would change text nobody touched, so none is made.
    const bool converted = Utf16ToUtf8(units, text);
    // The parity test is needed beside the comparison: the units already lack an odd last byte, so
    // they could still come back equal.
    form.writable = converted && body.size() % 2 == 0 && Utf8ToUtf16(text, back) && back == units;
    bytes = std::move(text);
    return form;
}

bool EncodeIniFile(IniEncoding encoding, std::span<std::string_view> pieces, std::string& storage) {
    if (encoding == IniEncoding::Ansi) return true;
    storage.assign(MarkOf(encoding));
    if (encoding == IniEncoding::Utf8) {
        for (const std::string_view piece : pieces) storage.append(piece);
    } else {
        std::string text;
        // Joined before converting, so a character divided between two pieces would still convert
        // whole.
        for (const std::string_view piece : pieces) text.append(piece);
        std::u16string units;
        if (!Utf8ToUtf16(text, units)) return false;
        AppendUnits(units, encoding == IniEncoding::Utf16Be, storage);
    }
    // Cleared only now, when their text has been copied. The first piece then views storage, which
    // must stay alive and unchanged while the pieces are used.
    for (std::string_view& piece : pieces) piece = {};
    pieces.front() = storage;
    return true;
}

std::string IniTextOfAnsi(std::string_view ansi) { return AnsiToUtf8(ansi); }

std::string AnsiOfIniText(std::string_view text) { return Utf8ToAnsi(text); }

}  // namespace rt
