// Section and key names match without regard to ASCII letter case. GBK
// double-byte characters are compared as they stand: their second byte may
// look like a Latin letter but is not one.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace rt {

inline bool IsGbkLeadByte(unsigned char byte) { return byte >= 0x81 && byte <= 0xFE; }

std::uint64_t FoldedHash(std::string_view name, std::uint64_t seed = 0);
bool FoldedEqual(std::string_view left, std::string_view right);

// An open-addressing table from a name's folded hash to a record number. It
// keeps no names of its own: the caller tells whether a record matches, so
// a lookup allocates nothing and the names stay in the file's bytes.
class FoldedNameTable {
public:
    static constexpr std::uint32_t kNone = 0xFFFFFFFFu;

    void Clear();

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
