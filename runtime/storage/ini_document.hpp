// One INI file's text as bytes plus an index of its sections and keys: an
// ANSI file's bytes, or a Unicode file's text in UTF-8 (ini_encoding.hpp).
// Every byte of the text is kept as it stands; an edit changes only the
// bytes it must, so comments, blank lines, odd spacing and line ends written
// by other tools survive.
//
// A line ends at CR LF, at LF or at a lone CR, as the Windows profile
// functions read it; the last line may lack an end. A line whose first
// non-blank byte is '[' and that holds a ']' opens a section named by what
// stands between the '[' and the last ']'. A line whose first non-blank
// byte is ';' is a comment. Inside a section, a line holding '=' is a key
// line, split at the first '='. Other lines are kept and ignored. When a
// section or a key stands twice, the first counts.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/storage/folded_names.hpp"

namespace rt {

// A change of a document: `removed` bytes at `offset` become `inserted`.
struct IniEdit {
    std::size_t offset = 0;
    std::size_t removed = 0;
    std::string inserted;
    // Set when only the value part of one key line changes, so the index can
    // be shifted instead of rebuilt.
    bool valueOnly = false;
    // Set when the edit removes one whole section, so its records can be
    // dropped from the index instead of the file being parsed again.
    bool dropsSection = false;
    std::uint32_t section = 0;
    std::uint32_t key = 0;
};

class IniDocument {
public:
    // The longest value a read gives back.
    static constexpr std::size_t kValueLimit = 10239;
    // Offsets are 32 bits: files must stay below 4 GB.
    static constexpr std::size_t kSizeLimit = 0xFFFFFFFFu;

    IniDocument() = default;
    explicit IniDocument(std::string bytes);

    std::string_view bytes() const { return bytes_; }
    // Whether a zero byte stands anywhere in the text: when none does, no
    // value can hold one, and a reader need not look for it.
    bool HoldsZeroByte() const { return holdsZero_; }

    // Each distinct section name once, in file order.
    std::vector<std::string_view> SectionNames() const;
    // The record of each of those names, in the same order.
    std::vector<std::uint32_t> SectionRecords() const;
    // The value as a reader gets it: blanks around it dropped, then one
    // enclosing pair of quotation marks, then cut to `limit` bytes (never in
    // the middle of a double-byte character). No value when the section or
    // the key is missing.
    // Inline, as the lookups: a listing reads a few values of each of
    // 100,000 sections, and the calls would cost more than the work.
    std::optional<std::string_view> Value(std::string_view section, std::string_view key,
                                          std::size_t limit = kValueLimit) const {
        const std::uint32_t s = FindSection(section);
        if (s == kNone) return std::nullopt;
        return ValueIn(s, key, limit);
    }
    // The same in the section of a record SectionRecords gave, since which
    // the document has not changed.
    std::optional<std::string_view> ValueInRecord(std::uint32_t record, std::string_view key,
                                                  std::size_t limit = kValueLimit) const {
        lastFound_ = record;
        return ValueIn(record, key, limit);
    }

    // At most limit bytes of an ANSI text, never half a double-byte character.
    static std::string_view CutValue(std::string_view ansi, std::size_t limit = kValueLimit) {
        return ansi.size() <= limit ? ansi : CutLongValue(ansi, limit);
    }

    // Sets the key's value: the existing line's value part replaced, or a new
    // line after the section's last key line, or a new section at the end.
    // The value must hold no line break.
    IniEdit PlanSetValue(std::string_view section, std::string_view key, std::string_view value) const;
    // Removes the section's header and every line up to the next header; no
    // edit when the section is missing.
    std::optional<IniEdit> PlanDeleteSection(std::string_view section) const;
    // The pieces of the file after the edit, without building it.
    static constexpr std::size_t kEditPieces = 3;
    void PiecesAfter(const IniEdit& edit, std::string_view (&pieces)[kEditPieces]) const;
    void Apply(const IniEdit& edit);

private:
    struct Section {
        std::uint32_t headerStart;
        std::uint32_t nameStart;
        std::uint32_t nameLength;
        std::uint32_t headerEnd;  // past the header's line end
        std::uint32_t firstKey;
        std::uint32_t keyCount;
        // False for a later section of a name already seen, and for a
        // section deleted since the file was parsed.
        bool counts;
    };
    struct Key {
        std::uint32_t nameStart;
        std::uint32_t nameLength;
        std::uint32_t valueStart;  // just after the '='
        std::uint32_t valueEnd;    // where the line end (or the file) begins
    };
    static constexpr std::uint32_t kNone = FoldedNameTable::kNone;
    // Up to this many keys a section's keys are searched in turn (they lie
    // side by side); a larger section has its keys in keyTable_.
    static constexpr std::uint32_t kScannedKeys = 8;

    void Reindex();
    void IndexFrom(std::size_t start);
    void IndexLine(std::size_t start, std::size_t contentEnd, std::size_t lineEnd);
    void AddSection(std::size_t start, std::size_t nameStart, std::size_t nameEnd, std::size_t lineEnd);
    void AddKey(std::size_t start, std::size_t equals, std::size_t contentEnd);
    void ShiftAfterValue(const IniEdit& edit);
    bool CanDropSection() const;
    void DropSection(const IniEdit& edit);

    // Records always lie inside the bytes.
    std::string_view Slice(std::uint32_t start, std::uint32_t length) const {
        return std::string_view(bytes_.data() + start, length);
    }
    static bool IsBlank(char byte) { return byte == ' ' || byte == '\t'; }
    static std::string_view TrimBlanks(std::string_view text) {
        while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
        while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
        return text;
    }
    static std::string_view DropEnclosingQuotes(std::string_view text) {
        if (text.size() >= 2 && text.front() == text.back() && (text.front() == '"' || text.front() == '\''))
            return text.substr(1, text.size() - 2);
        return text;
    }
    static std::string_view CutLongValue(std::string_view ansi, std::size_t limit);
    // Past the line end that starts at contentEnd (none at the file's end).
    std::size_t LineEndAfter(std::size_t contentEnd) const;
    bool EndsWithLineEnd() const;
    bool SectionIs(std::uint32_t index, std::string_view name) const {
        return index < sections_.size() && sections_[index].counts &&
               FoldedEqual(Slice(sections_[index].nameStart, sections_[index].nameLength), name);
    }
    // Readers go through a file in order, reading a few keys of each
    // section: the section found last and the one after it are tried first.
    std::uint32_t FindSection(std::string_view name) const {
        if (SectionIs(lastFound_, name)) return lastFound_;
        if (SectionIs(lastFound_ + 1, name)) return ++lastFound_;
        return FindSectionInTable(name);
    }
    std::uint32_t FindSectionInTable(std::string_view name) const;
    std::optional<std::string_view> ValueIn(std::uint32_t s, std::string_view key, std::size_t limit) const {
        const std::uint32_t k = FindKey(s, key);
        if (k == kNone) return std::nullopt;
        const std::string_view raw = Slice(keys_[k].valueStart, keys_[k].valueEnd - keys_[k].valueStart);
        return CutValue(DropEnclosingQuotes(TrimBlanks(raw)), limit);
    }
    std::uint32_t FindKey(std::uint32_t s, std::string_view name) const {
        const Section& section = sections_[s];
        if (section.keyCount > kScannedKeys) return FindKeyInTable(s, name);
        const std::uint32_t end = section.firstKey + section.keyCount;
        for (std::uint32_t k = section.firstKey; k < end; ++k)
            if (FoldedEqual(Slice(keys_[k].nameStart, keys_[k].nameLength), name)) return k;
        return kNone;
    }
    std::uint32_t FindKeyInTable(std::uint32_t s, std::string_view name) const;

    std::string bytes_;
    std::vector<Section> sections_;
    std::vector<Key> keys_;
    FoldedNameTable sectionTable_;
    FoldedNameTable keyTable_;  // keys of large sections, by name and section
    // A name stands twice: deleting its first section lets the second count,
    // which only a new parse can tell.
    bool repeatedSection_ = false;
    bool holdsZero_ = false;
    mutable std::uint32_t lastFound_ = 0;  // the section found last
};

}  // namespace rt
