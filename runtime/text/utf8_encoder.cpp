/*
 * Turns UTF-16 units into UTF-8 in two separate passes: one only adds up bytes, the other writes
 * them into the caller's buffer. Both sort the units into the same classes, so the count is the
 * exact room the writer needs. A change to the cases of one pass has to be made in the other too.
 */
#include "runtime/text/utf8_encoder.hpp"

#include <cstdint>
#include <cstring>

namespace rt {

namespace {

bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// Four units at once while all are ASCII, one byte each.
constexpr std::size_t kWord = 4;
// Bits 7 to 15 of each 16-bit lane: a unit of 0x80 or more leaves a bit set. The four lanes are
// alike, so byte order does not matter.
constexpr std::uint64_t kNotAscii = 0xFF80FF80FF80FF80ULL;

// Reads eight bytes, so the caller must first check that four units remain; memcpy copes with any
// alignment.
bool AsciiWord(const char16_t* at) {
    std::uint64_t word;
    std::memcpy(&word, at, sizeof word);
    return (word & kNotAscii) == 0;
}

// The length is tested before at[1] is read, so a high surrogate in last place counts as unpaired.
bool PairAt(const char16_t* at, const char16_t* end) {
    return IsHighSurrogate(*at) && end - at >= 2 && IsLowSurrogate(at[1]);
}

}  // namespace

std::size_t Utf8Length(std::u16string_view units) {
    const char16_t* at = units.data();
    const char16_t* const end = at + units.size();
    std::size_t bytes = 0;
    while (at < end) {
        if (end - at >= static_cast<std::ptrdiff_t>(kWord) && AsciiWord(at)) {
            bytes += kWord;
            at += kWord;
        } else if (*at < 0x80) {
            bytes += 1;
            ++at;
        } else if (*at < 0x800) {
            bytes += 2;
            ++at;
        } else if (PairAt(at, end)) {
            bytes += 4;
            at += 2;
        } else {
            bytes += 3;  // a lone surrogate's U+FFFD as well
            ++at;
        }
    }
    return bytes;
}

std::optional<std::size_t> EncodeUtf8(std::u16string_view units, char* out, std::size_t room) {
    const char16_t* at = units.data();
    const char16_t* const end = at + units.size();
    auto* target = reinterpret_cast<unsigned char*>(out);
    const auto* const targetEnd = target + room;
    const auto fits = [&](std::ptrdiff_t bytes) { return targetEnd - target >= bytes; };
    while (at < end) {
        // With under four bytes of room, ASCII takes the path below, which writes what still fits
        // before returning nothing: out can hold a partial result on failure.
        if (end - at >= static_cast<std::ptrdiff_t>(kWord) && fits(kWord) && AsciiWord(at)) {
            for (std::size_t i = 0; i < kWord; ++i) target[i] = static_cast<unsigned char>(at[i]);
            target += kWord;
            at += kWord;
            continue;
        }
        char32_t code = *at;
        if (PairAt(at, end)) {
            // 0xD83D 0xDE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, written below as F0 9F
            // 98 80.
            code = 0x10000 + ((code - 0xD800) << 10) + (at[1] - 0xDC00);
            at += 2;
        } else {
            if (IsHighSurrogate(*at) || IsLowSurrogate(*at)) code = 0xFFFD;
            ++at;
        }
        if (code < 0x80) {
            if (!fits(1)) return std::nullopt;
            *target++ = static_cast<unsigned char>(code);
        } else if (code < 0x800) {
            if (!fits(2)) return std::nullopt;
            *target++ = static_cast<unsigned char>(0xC0 | (code >> 6));
            *target++ = static_cast<unsigned char>(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            if (!fits(3)) return std::nullopt;
            *target++ = static_cast<unsigned char>(0xE0 | (code >> 12));
            *target++ = static_cast<unsigned char>(0x80 | ((code >> 6) & 0x3F));
            *target++ = static_cast<unsigned char>(0x80 | (code & 0x3F));
        } else {
            if (!fits(4)) return std::nullopt;
            *target++ = static_cast<unsigned char>(0xF0 | (code >> 18));
            *target++ = static_cast<unsigned char>(0x80 | ((code >> 12) & 0x3F));
            *target++ = static_cast<unsigned char>(0x80 | ((code >> 6) & 0x3F));
            *target++ = static_cast<unsigned char>(0x80 | (code & 0x3F));
        }
    }
    return static_cast<std::size_t>(target - reinterpret_cast<unsigned char*>(out));
}

}  // namespace rt
