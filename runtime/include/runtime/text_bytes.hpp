// Byte helpers the texts are built on, inline because texts are compared
// and copied by the hundred thousand in a listing.
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

namespace rt {

namespace detail {

inline std::uint64_t Load8(const char* bytes) {
    std::uint64_t word;
    std::memcpy(&word, bytes, sizeof word);
    return word;
}

inline std::uint32_t Load4(const char* bytes) {
    std::uint32_t word;
    std::memcpy(&word, bytes, sizeof word);
    return word;
}

// The bits in which two runs of bytes of one size differ, several bytes at a
// time (the last word may overlap the one before it).
inline std::uint64_t DifferingBits(const char* left, const char* right, std::size_t size) {
    if (size >= 8) {
        std::uint64_t bits = 0;
        for (std::size_t at = 0; at + 8 < size; at += 8) bits |= Load8(left + at) ^ Load8(right + at);
        return bits | (Load8(left + size - 8) ^ Load8(right + size - 8));
    }
    if (size >= 4) return (Load4(left) ^ Load4(right)) | (Load4(left + size - 4) ^ Load4(right + size - 4));
    std::uint64_t bits = 0;
    for (std::size_t at = 0; at < size; ++at) bits |= static_cast<unsigned char>(left[at] ^ right[at]);
    return bits;
}

// Byte for byte, inline: texts compared by the hundred thousand are short
// (names, a category, the run directory), and a call to memcmp costs more
// than the comparison. Longer ones go to memcmp.
inline bool SameBytes(std::string_view left, std::string_view right) {
    if (left.size() != right.size()) return false;
    if (left.size() > 64) return std::memcmp(left.data(), right.data(), left.size()) == 0;
    return DifferingBits(left.data(), right.data(), left.size()) == 0;
}

// The bytes before the first zero byte, as a C string would end there. Most
// texts are a few dozen bytes, for which a loop costs less than a call.
inline std::string_view BeforeZero(std::string_view bytes) {
    if (bytes.size() > 32) return bytes.substr(0, bytes.find('\0'));
    for (std::size_t at = 0; at < bytes.size(); ++at)
        if (bytes[at] == '\0') return bytes.substr(0, at);
    return bytes;
}
}  // namespace detail

}  // namespace rt
