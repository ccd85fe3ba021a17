#include "runtime/storage/ini_document.hpp"

#include <algorithm>
#include <cstring>

namespace rt {

namespace {

std::uint64_t KeySeed(std::uint32_t section) { return static_cast<std::uint64_t>(section) + 1; }

}  // namespace

// Backs off one byte when the cut would split a pair.
std::string_view IniDocument::CutLongValue(std::string_view ansi, std::size_t limit) {
    std::size_t at = 0;
    while (at < limit) at += IsGbkLeadByte(static_cast<unsigned char>(ansi[at])) ? 2 : 1;
    return ansi.substr(0, at > limit ? limit - 1 : limit);
}

IniDocument::IniDocument(std::string bytes) : bytes_(std::move(bytes)) { Reindex(); }

void IniDocument::Reindex() {
    sections_.clear();
    keys_.clear();
    sectionTable_.Clear();
    keyTable_.Clear();
    repeatedSection_ = false;
    holdsZero_ = std::memchr(bytes_.data(), '\0', bytes_.size()) != nullptr;
    lastFound_ = 0;
    // Sized for a file as the program writes it (an entry of about fifty
    // bytes, two keys each), so the vectors seldom grow while lines are read.
    sections_.reserve(bytes_.size() / 48);
    keys_.reserve(bytes_.size() / 24);
    sectionTable_.Reserve(bytes_.size() / 48);
    IndexFrom(0);
}

void IniDocument::IndexFrom(std::size_t start) {
    const char* data = bytes_.data();
    const std::size_t size = bytes_.size();
    const auto next = [&](char byte, std::size_t from) {
        const void* found = std::memchr(data + from, byte, size - from);
        return found ? static_cast<std::size_t>(static_cast<const char*>(found) - data) : size;
    };
    // Each of the two bytes is searched for afresh only once passed, so a
    // file without CR (or without LF) is not scanned for it line by line.
    std::size_t carriageReturn = next('\r', start);
    std::size_t lineFeed = next('\n', start);
    for (std::size_t at = start; at < size;) {
        if (carriageReturn < at) carriageReturn = next('\r', at);
        if (lineFeed < at) lineFeed = next('\n', at);
        const std::size_t contentEnd = std::min(carriageReturn, lineFeed);
        const std::size_t lineEnd = LineEndAfter(contentEnd);
        IndexLine(at, contentEnd, lineEnd);
        at = lineEnd;
    }
}

void IniDocument::IndexLine(std::size_t start, std::size_t contentEnd, std::size_t lineEnd) {
    const char* data = bytes_.data();
    std::size_t first = start;
    while (first < contentEnd && IsBlank(data[first])) ++first;
    if (first == contentEnd) return;
    if (data[first] == '[') {
        const void* close = ::memrchr(data + first + 1, ']', contentEnd - first - 1);
        if (close) {
            AddSection(start, first + 1, static_cast<const char*>(close) - data, lineEnd);
            return;
        }
    }
    if (data[first] == ';' || sections_.empty()) return;
    const void* equals = std::memchr(data + start, '=', contentEnd - start);
    if (equals) AddKey(start, static_cast<const char*>(equals) - data, contentEnd);
}

void IniDocument::AddSection(std::size_t start, std::size_t nameStart, std::size_t nameEnd, std::size_t lineEnd) {
    const std::string_view name = TrimBlanks(std::string_view(bytes_).substr(nameStart, nameEnd - nameStart));
    const std::uint32_t index = static_cast<std::uint32_t>(sections_.size());
    const bool counts = sectionTable_.FindOrInsert(FoldedHash(name), index, [&](std::uint32_t other) {
        return other < index && sections_[other].counts &&
               FoldedEqual(Slice(sections_[other].nameStart, sections_[other].nameLength), name);
    }) == kNone;
    if (!counts) repeatedSection_ = true;
    sections_.push_back(Section{static_cast<std::uint32_t>(start),
                                static_cast<std::uint32_t>(name.data() - bytes_.data()),
                                static_cast<std::uint32_t>(name.size()), static_cast<std::uint32_t>(lineEnd),
                                static_cast<std::uint32_t>(keys_.size()), 0, counts});
}

void IniDocument::AddKey(std::size_t start, std::size_t equals, std::size_t contentEnd) {
    const std::uint32_t s = static_cast<std::uint32_t>(sections_.size() - 1);
    Section& section = sections_[s];
    // Keys of a repeated section can never be reached.
    if (!section.counts) return;
    const std::string_view name = TrimBlanks(std::string_view(bytes_).substr(start, equals - start));
    const std::uint32_t index = static_cast<std::uint32_t>(keys_.size());
    if (section.keyCount < kScannedKeys) {
        if (FindKey(s, name) != kNone) return;
    } else {
        if (section.keyCount == kScannedKeys) {
            for (std::uint32_t k = section.firstKey; k < index; ++k)
                keyTable_.Insert(FoldedHash(Slice(keys_[k].nameStart, keys_[k].nameLength), KeySeed(s)), k);
        }
        const bool seen = keyTable_.FindOrInsert(FoldedHash(name, KeySeed(s)), index, [&](std::uint32_t other) {
            return other >= section.firstKey &&
                   FoldedEqual(Slice(keys_[other].nameStart, keys_[other].nameLength), name);
        }) != kNone;
        if (seen) return;
    }
    keys_.push_back(Key{static_cast<std::uint32_t>(name.data() - bytes_.data()),
                        static_cast<std::uint32_t>(name.size()), static_cast<std::uint32_t>(equals + 1),
                        static_cast<std::uint32_t>(contentEnd)});
    ++section.keyCount;
}

std::size_t IniDocument::LineEndAfter(std::size_t contentEnd) const {
    std::size_t end = contentEnd;
    if (end < bytes_.size() && bytes_[end] == '\r') ++end;
    if (end < bytes_.size() && bytes_[end] == '\n') ++end;
    return end;
}

bool IniDocument::EndsWithLineEnd() const {
    return !bytes_.empty() && (bytes_.back() == '\n' || bytes_.back() == '\r');
}

std::uint32_t IniDocument::FindSectionInTable(std::string_view name) const {
    // The table also holds records of deleted sections, some past the end.
    const std::uint32_t found =
        sectionTable_.Find(FoldedHash(name), [&](std::uint32_t index) { return SectionIs(index, name); });
    if (found != kNone) lastFound_ = found;
    return found;
}

std::uint32_t IniDocument::FindKeyInTable(std::uint32_t s, std::string_view name) const {
    const Section& section = sections_[s];
    const std::uint32_t end = section.firstKey + section.keyCount;
    return keyTable_.Find(FoldedHash(name, KeySeed(s)), [&](std::uint32_t k) {
        return k >= section.firstKey && k < end && FoldedEqual(Slice(keys_[k].nameStart, keys_[k].nameLength), name);
    });
}

std::vector<std::uint32_t> IniDocument::SectionRecords() const {
    std::vector<std::uint32_t> records;
    records.reserve(sections_.size());
    for (std::uint32_t s = 0; s < sections_.size(); ++s)
        if (sections_[s].counts) records.push_back(s);
    return records;
}

std::vector<std::string_view> IniDocument::SectionNames() const {
    std::vector<std::string_view> names;
    names.reserve(sections_.size());
    for (const Section& section : sections_)
        if (section.counts) names.push_back(Slice(section.nameStart, section.nameLength));
    return names;
}

IniEdit IniDocument::PlanSetValue(std::string_view section, std::string_view key, std::string_view value) const {
    IniEdit edit;
    // A last line without a line end gets one before anything follows it.
    const auto lineBreakBefore = [&](std::size_t offset) {
        return offset == bytes_.size() && offset > 0 && !EndsWithLineEnd() ? "\r\n" : "";
    };
    const std::uint32_t s = FindSection(section);
    if (s == kNone) {
        edit.offset = bytes_.size();
        edit.inserted.append(lineBreakBefore(edit.offset)).append("[").append(section).append("]\r\n");
        edit.inserted.append(key).append("=").append(value).append("\r\n");
        return edit;
    }
    const std::uint32_t k = FindKey(s, key);
    if (k != kNone) {
        edit.offset = keys_[k].valueStart;
        edit.removed = keys_[k].valueEnd - keys_[k].valueStart;
        edit.inserted.assign(value);
        // A key line that begins with '[' could become a header by its new
        // value; that one change is indexed afresh.
        const std::size_t first = keys_[k].nameLength > 0 ? keys_[k].nameStart : keys_[k].valueStart - 1;
        edit.valueOnly = bytes_[first] != '[';
        edit.section = s;
        edit.key = k;
        return edit;
    }
    const Section& found = sections_[s];
    edit.offset =
        found.keyCount > 0 ? LineEndAfter(keys_[found.firstKey + found.keyCount - 1].valueEnd) : found.headerEnd;
    edit.inserted.append(lineBreakBefore(edit.offset)).append(key).append("=").append(value).append("\r\n");
    return edit;
}

std::optional<IniEdit> IniDocument::PlanDeleteSection(std::string_view section) const {
    const std::uint32_t s = FindSection(section);
    if (s == kNone) return std::nullopt;
    const std::size_t end = s + 1 < sections_.size() ? sections_[s + 1].headerStart : bytes_.size();
    IniEdit edit;
    edit.offset = sections_[s].headerStart;
    edit.removed = end - edit.offset;
    edit.dropsSection = true;
    edit.section = s;
    return edit;
}

void IniDocument::PiecesAfter(const IniEdit& edit, std::string_view (&pieces)[kEditPieces]) const {
    const std::string_view all(bytes_);
    pieces[0] = all.substr(0, edit.offset);
    pieces[1] = edit.inserted;
    pieces[2] = all.substr(edit.offset + edit.removed);
}

void IniDocument::Apply(const IniEdit& edit) {
    const std::size_t oldSize = bytes_.size();
    const bool appendsWholeLines = edit.offset == oldSize && edit.removed == 0 && (oldSize == 0 || EndsWithLineEnd());
    bytes_.replace(edit.offset, edit.removed, edit.inserted);
    holdsZero_ = holdsZero_ || std::memchr(edit.inserted.data(), '\0', edit.inserted.size()) != nullptr;
    if (edit.valueOnly)
        ShiftAfterValue(edit);
    else if (edit.dropsSection && CanDropSection())
        DropSection(edit);
    else if (appendsWholeLines)
        IndexFrom(oldSize);  // the new section's lines follow the old ones
    else
        Reindex();
}

void IniDocument::ShiftAfterValue(const IniEdit& edit) {
    const std::uint32_t delta = static_cast<std::uint32_t>(edit.inserted.size() - edit.removed);
    // Unsigned wrap-around makes a shrinking value shift back as well.
    keys_[edit.key].valueEnd += delta;
    for (std::size_t k = edit.key + 1; k < keys_.size(); ++k) {
        Key& key = keys_[k];
        key.nameStart += delta;
        key.valueStart += delta;
        key.valueEnd += delta;
    }
    for (std::size_t s = edit.section + 1; s < sections_.size(); ++s) {
        Section& section = sections_[s];
        section.headerStart += delta;
        section.nameStart += delta;
        section.headerEnd += delta;
    }
}

// Keys of large sections are found through a table of key numbers, which
// the removal of keys would shift.
bool IniDocument::CanDropSection() const { return !repeatedSection_ && keyTable_.Empty(); }

// The section's record stays, counting no more, so the record numbers in the
// name table stay valid; its keys go, and everything after it moves back.
void IniDocument::DropSection(const IniEdit& edit) {
    const std::uint32_t delta = static_cast<std::uint32_t>(edit.removed);
    Section& dropped = sections_[edit.section];
    const std::uint32_t keysDropped = dropped.keyCount;
    keys_.erase(keys_.begin() + dropped.firstKey, keys_.begin() + dropped.firstKey + keysDropped);
    for (std::size_t k = dropped.firstKey; k < keys_.size(); ++k) {
        Key& key = keys_[k];
        key.nameStart -= delta;
        key.valueStart -= delta;
        key.valueEnd -= delta;
    }
    // Where the next section now begins: deleting the section before this
    // one still ends there.
    dropped.nameStart = dropped.headerEnd = dropped.headerStart;
    dropped.nameLength = 0;
    dropped.keyCount = 0;
    dropped.counts = false;
    for (std::size_t s = edit.section + 1; s < sections_.size(); ++s) {
        Section& section = sections_[s];
        section.headerStart -= delta;
        section.nameStart -= delta;
        section.headerEnd -= delta;
        section.firstKey -= keysDropped;
    }
    // Lines added at the file's end belong to the last section that is
    // still there, so none of the dropped ones may stand last.
    while (!sections_.empty() && !sections_.back().counts) sections_.pop_back();
}

}  // namespace rt
