// Byte helpers the texts are built on, inline because texts are compared
// and copied by the hundred thousand in a listing.
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace rt {

namespace detail {

// Tells a text's maker that its bytes hold no zero byte to cut at.
struct HoldsNoZero {};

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

// The bits in which two runs of bytes of one size differ, OR-ed together
// lane by lane, several bytes at a time (the last load may overlap the one
// before it). Zero when the runs are equal; a bit of a byte lane is set only
// if some byte pair differs in it.
inline std::uint64_t DifferingBits(const char* left, const char* right, std::size_t size) {
#if defined(__SSE2__)
    if (size >= 16) {
        __m128i bits = _mm_setzero_si128();
        const auto load = [](const char* at) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at)); };
        for (std::size_t at = 0; at + 16 < size; at += 16)
            bits = _mm_or_si128(bits, _mm_xor_si128(load(left + at), load(right + at)));
        bits = _mm_or_si128(bits, _mm_xor_si128(load(left + size - 16), load(right + size - 16)));
        bits = _mm_or_si128(bits, _mm_unpackhi_epi64(bits, bits));
        return static_cast<std::uint64_t>(_mm_cvtsi128_si64(bits));
    }
#endif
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

// Copies a run of bytes, inline: a call to memcpy costs more than copying
// the few dozen bytes of a name or a title (the last word may overlap).
inline void CopyShortBytes(char* to, const char* from, std::size_t size) {
    if (size >= 8) {
        for (std::size_t at = 0; at + 8 < size; at += 8) std::memcpy(to + at, from + at, 8);
        std::memcpy(to + size - 8, from + size - 8, 8);
    } else if (size >= 4) {
        std::memcpy(to, from, 4);
        std::memcpy(to + size - 4, from + size - 4, 4);
    } else {
        for (std::size_t at = 0; at < size; ++at) to[at] = from[at];
    }
}

// Two buffers of a short text's size (40 bytes), whole.
inline bool SameShortBuffers(const char* left, const char* right) {
#if defined(__SSE2__)
    const auto load = [](const char* at) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at)); };
    const __m128i bits =
        _mm_or_si128(_mm_xor_si128(load(left), load(right)), _mm_xor_si128(load(left + 16), load(right + 16)));
    const __m128i zero = _mm_setzero_si128();
    return _mm_movemask_epi8(_mm_cmpeq_epi8(bits, zero)) == 0xFFFF && Load8(left + 32) == Load8(right + 32);
#else
    return std::memcmp(left, right, 40) == 0;
#endif
}

// Byte for byte, inline: texts compared by the hundred thousand are short
// (names, a category, the run directory), and a call to memcmp costs more
// than the comparison. Longer ones go to memcmp.
inline bool SameBytes(std::string_view left, std::string_view right) {
    if (left.size() != right.size()) return false;
    if (left.size() > 64) return std::memcmp(left.data(), right.data(), left.size()) == 0;
    return DifferingBits(left.data(), right.data(), left.size()) == 0;
}

// The top bit of each zero byte of a word, and maybe of bytes above one
// (the classic bit trick): nonzero exactly when the word holds a zero byte.
inline std::uint64_t ZeroBytes(std::uint64_t word) {
    return (word - 0x0101010101010101ull) & ~word & 0x8080808080808080ull;
}

// The bytes before the first zero byte, as a C string would end there. Most
// texts are a few dozen bytes without one: a look at a word at a time tells.
inline std::string_view BeforeZero(std::string_view bytes) {
    const char* const data = bytes.data();
    const std::size_t size = bytes.size();
    constexpr std::uint64_t kNoZeroAbove = std::uint64_t{0x01010101} << 32;  // fills a 4-byte load's top half
    if (size > 64) return bytes.substr(0, bytes.find('\0'));
    std::uint64_t zeros = 0;
    if (size >= 8) {
        zeros = ZeroBytes(Load8(data + size - 8));
        for (std::size_t at = 0; at + 8 < size; at += 8) zeros |= ZeroBytes(Load8(data + at));
    } else if (size >= 4) {
        zeros = ZeroBytes(Load4(data) | kNoZeroAbove) | ZeroBytes(Load4(data + size - 4) | kNoZeroAbove);
    } else {
        for (std::size_t at = 0; at < size; ++at) zeros |= data[at] == '\0';
    }
    return zeros != 0 ? bytes.substr(0, bytes.find('\0')) : bytes;
}

}  // namespace detail

}  // namespace rt
