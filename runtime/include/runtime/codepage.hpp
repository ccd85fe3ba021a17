// Code-page conversion with the calling shape of the Windows functions: call
// once with no output buffer to learn the size, then again to convert. The
// ANSI code page is always Windows' code page 936 (GBK) here, user-defined
// areas included.
#pragma once

#include <string>
#include <string_view>

#include "runtime/text.hpp"

namespace rt {

inline constexpr unsigned CP_ACP = 0;
inline constexpr unsigned CP_GBK = 936;
inline constexpr unsigned CP_UTF8 = 65001;

// Bytes of codePage (CP_ACP/936 or CP_UTF8) to UTF-16 units. srcLength -1
// means up to and including the terminating zero. With dst null and
// dstUnits 0 the result is the number of units needed; otherwise the units
// written, or 0 when the buffer is too small. Bytes that form no character
// are replaced by U+FFFD and the conversion goes on.
int MultiByteToWideChar(unsigned codePage, unsigned flags, const char* src, int srcLength, char16_t* dst, int dstUnits);

// UTF-16 units to bytes of codePage (CP_UTF8 or CP_ACP/936). srcLength -1
// means up to and including the terminating zero. With dst null and dstBytes
// 0 the result is the number of bytes needed. A character with no form in the
// ANSI code page becomes defaultChar ("?" when null) and *usedDefault is set.
int WideCharToMultiByte(unsigned codePage, unsigned flags, const char16_t* src, int srcLength, char* dst, int dstBytes,
                        const char* defaultChar, int* usedDefault);

// Whole-string conveniences over the two functions above, for the runtime's
// own boundaries (widgets, file names) and for the program's literals, which
// are written in UTF-8 source.
std::u16string AnsiToUtf16(std::string_view ansi);
// The same into room for at least ansi.size() units; the units written.
std::size_t AnsiToUtf16Into(std::string_view ansi, char16_t* units);
std::string Utf16ToAnsi(std::u16string_view utf16);
std::string AnsiToUtf8(std::string_view ansi);
std::string Utf8ToAnsi(std::string_view utf8);
// The GBK text of a UTF-8 literal: Ansi("系统信息").
Text Ansi(std::string_view utf8);

}  // namespace rt
