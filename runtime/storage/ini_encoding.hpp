// The byte forms of an index file. The Windows profile functions read a file
// that starts with a UTF-16 byte-order mark (either order) as UTF-16 and a
// file with the UTF-8 mark as UTF-8, hand its texts to the program in the
// ANSI code page and write back in the file's own form; any other file is
// ANSI bytes. An IniDocument always parses an ASCII-based text: the ANSI
// bytes as they stand, or a Unicode file's text in UTF-8 without its mark.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace rt {

enum class IniEncoding : std::uint8_t { Ansi, Utf8, Utf16Le, Utf16Be };

struct IniFileForm {
    IniEncoding encoding = IniEncoding::Ansi;
    // False when writing the text back would not give the file's bytes
    // (UTF-16 that is not well formed, or too large to convert): such a file
    // is read, never written.
    bool writable = true;
};

// Turns a file's bytes into the text a document parses, in place; ANSI
// bytes are left untouched.
IniFileForm DecodeIniFile(std::string& bytes);

// The file's bytes for a document's text given in pieces. ANSI pieces stay
// as they are; otherwise the whole file, mark first, is built in storage and
// becomes the first piece, the others empty. False when the text is too
// large to convert.
bool EncodeIniFile(IniEncoding encoding, std::span<std::string_view> pieces, std::string& storage);

// The program's ANSI text as a Unicode file's text holds it, and back; a
// character with no ANSI form reaches the program as "?". Not for ANSI
// files, whose texts need no conversion.
std::string IniTextOfAnsi(std::string_view ansi);
std::string AnsiOfIniText(std::string_view text);

}  // namespace rt
