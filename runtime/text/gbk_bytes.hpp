// Byte facts of the ANSI code page (936) that the texts, the code pages and
// the INI store share, written once.
#pragma once

namespace rt {

// A byte of 0x81..0xFE starts a double-byte character together with the
// byte after it; 0x80 and 0xFF are characters of one byte.
inline constexpr bool IsGbkLeadByte(unsigned char byte) { return byte >= 0x81 && byte <= 0xFE; }

// An ASCII capital letter becomes its small letter; every other byte stays.
// Callers pass only bytes that stand as characters of their own, never the
// second byte of a double-byte character.
inline constexpr unsigned char FoldAsciiLetter(unsigned char byte) {
    return byte >= 'A' && byte <= 'Z' ? static_cast<unsigned char>(byte + ('a' - 'A')) : byte;
}

}  // namespace rt
