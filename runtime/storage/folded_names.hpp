// Section and key names match without regard to ASCII letter case. GBK
// double-byte characters are compared as they stand: their second byte may
// look like a Latin letter but is not one.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "runtime/text/gbk_bytes.hpp"
#include "runtime/text_bytes.hpp"

namespace rt {

std::uint64_t FoldedHash(std::string_view name, std::uint64_t seed = 0);

namespace detail {

// The pairs that differ in the case bit alone, walked byte by byte.
bool FoldedEqualByteByByte(std::string_view left, std::string_view right);

}  // namespace detail

// Inline: names are a few bytes, compared by the million. Most pairs are
// equal byte for byte, or differ in a bit that no letter case explains (the
// neighbouring section "12344" for "12345"); a word-wise look settles both,
// and only a difference in the case bit alone is walked byte by byte.
inline bool FoldedEqual(std::string_view left, std::string_view right) {
    if (left.size() != right.size()) return false;
    const std::uint64_t differing = detail::DifferingBits(left.data(), right.data(), left.size());
    if (differing == 0) return true;
    if ((differing & ~0x2020202020202020ull) != 0) return false;
    return detail::FoldedEqualByteByByte(left, right);
}

// An open-addressing table from a name's folded hash to a record number. It
// keeps no names of its own: the caller tells whether a record matches, so
// a lookup allocates nothing and the names stay in the file's bytes.
class FoldedNameTable {
public:
    static constexpr std::uint32_t kNone = 0xFFFFFFFFu;

    void Clear();
    bool Empty() const { return count_ == 0; }
    // Room for this many records without growing.
    void Reserve(std::size_t records);

    template <typename Matches>
    std::uint32_t Find(std::uint64_t hash, Matches&& matches) const {
        if (slots_.empty()) return kNone;
        const std::uint32_t key = static_cast<std::uint32_t>(hash);
        for (std::size_t at = key & mask_;; at = (at + 1) & mask_) {
            const Slot& slot = slots_[at];
            if (slot.record == kNone) return kNone;
            if (slot.hash == key && matches(slot.record)) return slot.record;
        }
    }

    // The caller has made sure that no matching record is stored yet.
    void Insert(std::uint64_t hash, std::uint32_t record);

    // The matching record when there is one; otherwise stores record and
    // answers kNone. One probe sequence for both.
    template <typename Matches>
    std::uint32_t FindOrInsert(std::uint64_t hash, std::uint32_t record, Matches&& matches) {
        if ((count_ + 1) * 2 > slots_.size()) Grow();
        const std::uint32_t key = static_cast<std::uint32_t>(hash);
        for (std::size_t at = key & mask_;; at = (at + 1) & mask_) {
            Slot& slot = slots_[at];
            if (slot.record == kNone) {
                slot = Slot{key, record};
                ++count_;
                return kNone;
            }
            if (slot.hash == key && matches(slot.record)) return slot.record;
        }
    }

private:
    struct Slot {
        std::uint32_t hash = 0;
        std::uint32_t record = kNone;
    };
    void Place(Slot slot);
    void Grow();

    std::vector<Slot> slots_;
    std::size_t mask_ = 0;
    std::size_t count_ = 0;
};

}  // namespace rt
