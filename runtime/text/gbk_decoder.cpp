/*
 * Turns a converter's answers into two lookup tables, one for single bytes and one for pairs, and
 * decodes from them. Building refuses a converter whose answers do not fit that model. Counting
 * and decoding walk the bytes by the same rule, so a count is exactly the room a decode of the
 * same bytes needs.
 */
#include "runtime/text/gbk_decoder.hpp"

#include <cstdint>
#include <cstring>
#include <string>

namespace rt {

namespace {

constexpr unsigned kFirstLead = 0x81;

bool IsLead(unsigned char byte) { return byte >= kFirstLead && byte <= 0xFE; }
bool IsTrail(unsigned char byte) { return byte >= 0x40 && byte <= 0xFE && byte != 0x7F; }

// Eight bytes at once while none has its high bit set: ASCII, one unit each.
constexpr std::size_t kWord = 8;
constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;

// The caller guarantees eight readable bytes; memcpy lets them start at any address.
bool AsciiWord(const unsigned char* at) {
    std::uint64_t word;
    std::memcpy(&word, at, kWord);
    return (word & kHighBits) == 0;
}

}  // namespace

std::unique_ptr<GbkDecoder> GbkDecoder::Build(const Converter& convert) {
    std::unique_ptr<GbkDecoder> decoder(new GbkDecoder);
    // The longest answer expected is 190 units, one for each trail byte; the broken sequences give
    // 132.
    char16_t units[2 * 256];
    for (unsigned byte = 0; byte < 256; ++byte) {
        const char alone = static_cast<char>(byte);
        if (convert({&alone, 1}, units, 2) != 1) return nullptr;
        decoder->single_[byte] = units[0];
    }
    for (unsigned lead = kFirstLead; lead <= 0xFE; ++lead) {
        // Every pair of this lead, one after another: one unit each.
        std::string pairs;
        // A lead before every byte that is no trail: the lead's unit, then
        // that byte's own.
        std::string broken;
        for (unsigned second = 0; second < 256; ++second) {
            const std::string pair{static_cast<char>(lead), static_cast<char>(second)};
            (IsTrail(static_cast<unsigned char>(second)) ? pairs : broken) += pair;
        }
        const std::optional<std::size_t> made = convert(pairs, units, std::size(units));
        // An empty result also compares unequal, so a failed conversion is refused here too.
        if (made != pairs.size() / 2) return nullptr;
        std::size_t next = 0;
        // Ascending trail order matches the order in which the pairs were appended.
        for (unsigned trail = 0; trail < 256; ++trail)
            if (IsTrail(static_cast<unsigned char>(trail))) decoder->pairs_[lead - kFirstLead][trail] = units[next++];
        if (convert(broken, units, std::size(units)) != broken.size()) return nullptr;
        // A broken lead must not swallow the byte after it: 81 30 has to give the units of 81 and
        // 30 alone.
        for (std::size_t at = 0; at < broken.size(); at += 2) {
            if (units[at] != decoder->single_[lead]) return nullptr;
            if (units[at + 1] != decoder->single_[static_cast<unsigned char>(broken[at + 1])]) return nullptr;
        }
    }
    return decoder;
}

std::size_t GbkDecoder::CountUnits(std::string_view bytes) {
    const auto* at = reinterpret_cast<const unsigned char*>(bytes.data());
    const unsigned char* const end = at + bytes.size();
    std::size_t pairs = 0;
    while (at < end) {
        if (end - at >= static_cast<std::ptrdiff_t>(kWord) && AsciiWord(at)) {
            at += kWord;
        } else if (IsLead(*at) && end - at >= 2 && IsTrail(at[1])) {
            ++pairs;
            at += 2;
        } else {
            ++at;
        }
    }
    // Each byte counts as one unit and each pair saves one: 41 D6 D0 42 is four bytes with one
    // pair, so three units.
    return bytes.size() - pairs;
}

std::optional<std::size_t> GbkDecoder::Decode(std::string_view bytes, char16_t* out, std::size_t room) const {
    const auto* at = reinterpret_cast<const unsigned char*>(bytes.data());
    const unsigned char* const end = at + bytes.size();
    char16_t* target = out;
    char16_t* const targetEnd = out + room;
    while (at < end) {
        // With room for fewer than eight units the single steps below take over, so a buffer can
        // be filled to its last unit.
        if (end - at >= static_cast<std::ptrdiff_t>(kWord) &&
            targetEnd - target >= static_cast<std::ptrdiff_t>(kWord) && AsciiWord(at)) {
            for (std::size_t i = 0; i < kWord; ++i) target[i] = at[i];
            at += kWord;
            target += kWord;
            continue;
        }
        // Input that exactly fills the buffer succeeds, as the loop ends before this check. On
        // failure the units already written stay in out.
        if (target == targetEnd) return std::nullopt;
        if (IsLead(*at) && end - at >= 2 && IsTrail(at[1])) {
            *target++ = pairs_[*at - kFirstLead][at[1]];
            at += 2;
        } else {
            *target++ = single_[*at];
            ++at;
        }
    }
    return static_cast<std::size_t>(target - out);
}

}  // namespace rt
