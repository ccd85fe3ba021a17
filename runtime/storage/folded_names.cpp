/*
 * Compares and hashes names with ASCII letter case folded, and keeps the slot array that leads
 * from such a hash to a record number. Comparison and hash step over GBK pairs alike, so names
 * that compare equal also hash equal. Slots hold no names, only 32 hash bits and the record.
 */
#include "runtime/storage/folded_names.hpp"

#include <algorithm>

namespace rt {

// Both views must have the same length, since only left's is checked.
bool detail::FoldedEqualByteByByte(std::string_view left, std::string_view right) {
    for (std::size_t at = 0; at < left.size(); ++at) {
        const unsigned char a = static_cast<unsigned char>(left[at]);
        const unsigned char b = static_cast<unsigned char>(right[at]);
        if (IsGbkLeadByte(a)) {
            if (a != b || (at + 1 < left.size() && left[at + 1] != right[at + 1])) return false;
            // '@' (0x40) and '`' (0x60) differ in the case bit alone, yet are no letters and stay
            // unequal.
            ++at;
        } else if (a != b && FoldAsciiLetter(a) != FoldAsciiLetter(b)) {
            return false;
        }
    }
    return true;
}

std::uint64_t FoldedHash(std::string_view name, std::uint64_t seed) {
    // FNV-1a over the folded bytes; names are short.
    std::uint64_t hash = 0xcbf29ce484222325ull ^ (seed * 0x9E3779B97F4A7C15ull);
    for (std::size_t at = 0; at < name.size(); ++at) {
        unsigned char byte = static_cast<unsigned char>(name[at]);
        if (IsGbkLeadByte(byte) && at + 1 < name.size()) {
            hash = (hash ^ byte) * 0x100000001b3ull;
            byte = static_cast<unsigned char>(name[++at]);
        } else {
            byte = FoldAsciiLetter(byte);
        }
        hash = (hash ^ byte) * 0x100000001b3ull;
    }
    // FNV's low bits mix poorly, and the table places by the low bits.
    hash ^= hash >> 33;
    hash *= 0xff51afd7ed558ccdull;
    hash ^= hash >> 33;
    hash *= 0xc4ceb9fe1a85ec53ull;
    return hash ^ (hash >> 33);
}

void FoldedNameTable::Clear() {
    slots_.clear();
    mask_ = 0;
    count_ = 0;
}

// The size stays a power of two, as mask_ requires: 9 records need 18 slots and get 32.
void FoldedNameTable::Reserve(std::size_t records) {
    std::size_t size = 16;
    while (size < records * 2) size *= 2;
    if (size <= slots_.size()) return;
    std::vector<Slot> old = std::move(slots_);
    slots_.assign(size, Slot{});
    mask_ = size - 1;
    // The stored hash bits suffice to place records again; count_ stays as it is.
    for (const Slot& slot : old)
        if (slot.record != kNone) Place(slot);
}

// Ends only because a slot is free, which callers ensure beforehand.
void FoldedNameTable::Place(Slot slot) {
    std::size_t at = slot.hash & mask_;
    while (slots_[at].record != kNone) at = (at + 1) & mask_;
    slots_[at] = slot;
}

// Twice the slots: as many records again as are stored.
void FoldedNameTable::Grow() { Reserve(std::max<std::size_t>(8, slots_.size())); }

void FoldedNameTable::Insert(std::uint64_t hash, std::uint32_t record) {
    // At most half full, so that probes stay short.
    if ((count_ + 1) * 2 > slots_.size()) Grow();
    Place(Slot{static_cast<std::uint32_t>(hash), record});
    ++count_;
}

}  // namespace rt
