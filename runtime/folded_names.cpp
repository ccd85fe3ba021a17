#include "runtime/folded_names.hpp"

namespace rt {

namespace {

unsigned char FoldAscii(unsigned char byte) {
    return byte >= 'A' && byte <= 'Z' ? static_cast<unsigned char>(byte + ('a' - 'A')) : byte;
}

}  // namespace

std::uint64_t FoldedHash(std::string_view name, std::uint64_t seed) {
    // FNV-1a over the folded bytes; names are short.
    std::uint64_t hash = 0xcbf29ce484222325ull ^ (seed * 0x9E3779B97F4A7C15ull);
    for (std::size_t at = 0; at < name.size(); ++at) {
        unsigned char byte = static_cast<unsigned char>(name[at]);
        if (IsGbkLeadByte(byte) && at + 1 < name.size()) {
            hash = (hash ^ byte) * 0x100000001b3ull;
            byte = static_cast<unsigned char>(name[++at]);
        } else {
            byte = FoldAscii(byte);
        }
        hash = (hash ^ byte) * 0x100000001b3ull;
    }
    return hash ^ (hash >> 32);
}

bool FoldedEqual(std::string_view left, std::string_view right) {
    if (left.size() != right.size()) return false;
    for (std::size_t at = 0; at < left.size(); ++at) {
        const unsigned char a = static_cast<unsigned char>(left[at]);
        const unsigned char b = static_cast<unsigned char>(right[at]);
        if (IsGbkLeadByte(a) && at + 1 < left.size()) {
            if (a != b || left[at + 1] != right[at + 1]) return false;
            ++at;
        } else if (FoldAscii(a) != FoldAscii(b)) {
            return false;
        }
    }
    return true;
}

void FoldedNameTable::Clear() {
    slots_.clear();
    mask_ = 0;
    count_ = 0;
}

void FoldedNameTable::Place(Slot slot) {
    std::size_t at = slot.hash & mask_;
    while (slots_[at].record != kNone) at = (at + 1) & mask_;
    slots_[at] = slot;
}

void FoldedNameTable::Grow() {
    std::vector<Slot> old = std::move(slots_);
    slots_.assign(old.empty() ? 16 : old.size() * 2, Slot{});
    mask_ = slots_.size() - 1;
    for (const Slot& slot : old)
        if (slot.record != kNone) Place(slot);
}

void FoldedNameTable::Insert(std::uint64_t hash, std::uint32_t record) {
    // At most half full, so that probes stay short.
    if ((count_ + 1) * 2 > slots_.size()) Grow();
    Place(Slot{static_cast<std::uint32_t>(hash), record});
    ++count_;
}

}  // namespace rt
