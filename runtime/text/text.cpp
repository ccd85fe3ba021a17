#include "runtime/text.hpp"

#include <algorithm>
#include <charconv>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

#include "runtime/text/gbk_bytes.hpp"

namespace rt {

namespace {

constexpr std::size_t kNotFound = std::string_view::npos;

// A text search takes every byte of 0x80 or above together with the byte
// after it as one character. That is wider than the code page's lead bytes
// (IsGbkLeadByte), which leave 0x80 and 0xFF alone; it is the search's own
// rule on purpose, so that what a search finds does not shift.
bool PairsInSearch(unsigned char byte) { return byte >= 0x80; }

std::int32_t ToPosition(std::size_t offset) { return static_cast<std::int32_t>(offset + 1); }

// 1-based start position as a 0-based offset; positions before the first
// byte start at the first byte.
std::size_t ToOffset(std::int32_t start) { return start < 1 ? 0 : static_cast<std::size_t>(start) - 1; }

// Answers "does a character begin at this offset?" for offsets asked in
// ascending order, without walking the text from its start. After any byte
// below 0x80 a character begins (whether that byte stood alone or ended a
// double-byte character), and from there the bytes of 0x80 and above pair
// up. So only the run of such bytes before an offset is looked at, and never
// further back than the last answer: one search looks at each byte at most
// once.
class BoundaryChecker {
public:
    BoundaryChecker(std::string_view text, std::size_t boundary) : text_(text), known_(boundary) {}

    bool StartsCharacter(std::size_t offset) {
        std::size_t anchor = known_;
        for (std::size_t i = offset; i > known_; --i) {
            if (!PairsInSearch(static_cast<unsigned char>(text_[i - 1]))) {
                anchor = i;
                break;
            }
        }
        const bool starts = (offset - anchor) % 2 == 0;
        known_ = starts ? offset : offset + 1;
        return starts;
    }

private:
    std::string_view text_;
    std::size_t known_;  // a character begins here
};

// Knuth-Morris-Pratt over the rest of the text: finds every occurrence,
// overlapping ones included, in time linear in text plus pattern.
std::size_t FindAtBoundaryStreaming(std::string_view text, std::string_view sought, std::size_t from,
                                    BoundaryChecker& boundaries) {
    const std::size_t m = sought.size();
    std::vector<std::size_t> border(m, 0);
    for (std::size_t i = 1, k = 0; i < m; ++i) {
        while (k > 0 && sought[i] != sought[k]) k = border[k - 1];
        if (sought[i] == sought[k]) ++k;
        border[i] = k;
    }
    std::size_t matched = 0;
    for (std::size_t i = from; i < text.size(); ++i) {
        while (matched > 0 && text[i] != sought[matched]) matched = border[matched - 1];
        if (text[i] == sought[matched]) ++matched;
        if (matched == m) {
            const std::size_t candidate = i + 1 - m;
            if (boundaries.StartsCharacter(candidate)) return candidate;
            matched = border[m - 1];
        }
    }
    return kNotFound;
}

#if defined(__x86_64__) && defined(__GNUC__)
#define VARNELO_WIDE_SIFT 1

// FindBytes's sift 64 positions a round, for machines that compare 32 bytes
// at once: the candidate found, or null with `at` where the rounds stopped
// and the misses counted on.
[[gnu::target("avx2")]] const char* WideSift(const char* text, std::size_t length, std::string_view sought,
                                             std::size_t& at, int& misses) {
    const std::size_t m = sought.size();
    const __m256i first = _mm256_set1_epi8(sought.front());
    const __m256i last = _mm256_set1_epi8(sought.back());
    for (; misses < 64 && at + m + 63 <= length; at += 64) {
        std::uint64_t mask = 0;
        for (std::size_t half = 0; half < 64; half += 32) {
            const __m256i starts = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(text + at + half));
            const __m256i ends = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(text + at + half + m - 1));
            const auto bits = static_cast<std::uint32_t>(_mm256_movemask_epi8(
                _mm256_and_si256(_mm256_cmpeq_epi8(starts, first), _mm256_cmpeq_epi8(ends, last))));
            mask |= static_cast<std::uint64_t>(bits) << half;
        }
        for (; mask != 0; mask &= mask - 1) {
            const char* candidate = text + at + static_cast<unsigned>(__builtin_ctzll(mask));
            if (std::memcmp(candidate + 1, sought.data() + 1, m - 2) == 0) return candidate;
            ++misses;
        }
    }
    return nullptr;
}

bool HasWideCompare() {
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}
#endif

// memmem for a text of three bytes or more. Where the machine compares 16
// bytes at once, the positions whose first and last byte match are sifted
// out 16 at a time (64 where it compares 32) and only those compared: a
// search reads thousands of small content files, and glibc's memmem costs
// about twice as much per byte. Once the sifted positions keep failing,
// memmem takes the rest, so a text full of near misses is still searched in
// linear time.
const char* FindBytes(const char* text, std::size_t length, std::string_view sought) {
    const std::size_t m = sought.size();
    std::size_t at = 0;
    [[maybe_unused]] int misses = 0;
#if defined(VARNELO_WIDE_SIFT)
    if (HasWideCompare()) {
        if (const char* found = WideSift(text, length, sought, at, misses)) return found;
    }
#endif
#if defined(__SSE2__)
    const __m128i first = _mm_set1_epi8(sought.front());
    const __m128i last = _mm_set1_epi8(sought.back());
    for (; misses < 64 && at + m + 15 <= length; at += 16) {
        const __m128i starts = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + at));
        const __m128i ends = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + at + m - 1));
        auto mask = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(starts, first), _mm_cmpeq_epi8(ends, last))));
        for (; mask != 0; mask &= mask - 1) {
            const char* candidate = text + at + static_cast<unsigned>(__builtin_ctz(mask));
            if (std::memcmp(candidate + 1, sought.data() + 1, m - 2) == 0) return candidate;
            ++misses;
        }
    }
#endif
    return static_cast<const char*>(memmem(text + at, length - at, sought.data(), m));
}

// What one candidate costs, in bytes the streaming pass could have scanned
// meanwhile: a library call and a comparison.
constexpr std::size_t kCandidateCost = 32;

// First occurrence of sought at or after from that begins a character.
// memchr (one or two bytes) or FindBytes finds candidates fast; a candidate on
// the second byte of a character is passed over. When candidates come so
// thick that checking them would cost more than a pass over the text (long
// runs of characters whose bytes hold the sought bytes), the rest is searched
// by one streaming pass, so the whole search stays linear.
std::size_t FindAtBoundary(std::string_view text, std::string_view sought, std::size_t from) {
    const char* const base = text.data();
    const std::size_t m = sought.size();
    const std::size_t budget = text.size() - from;
    BoundaryChecker boundaries(text, from);
    std::size_t spent = 0;
    for (std::size_t pos = from; pos + m <= text.size();) {
        const void* hit = m <= 2 ? std::memchr(base + pos, sought[0], text.size() - pos - m + 1)
                                 : FindBytes(base + pos, text.size() - pos, sought);
        if (hit == nullptr) return kNotFound;
        const auto candidate = static_cast<std::size_t>(static_cast<const char*>(hit) - base);
        const bool matches = m != 2 || base[candidate + 1] == sought[1];
        if (matches && boundaries.StartsCharacter(candidate)) return candidate;
        pos = candidate + 1;
        spent += kCandidateCost + m;
        if (spent > budget) return FindAtBoundaryStreaming(text, sought, pos, boundaries);
    }
    return kNotFound;
}

// Lower-cases ASCII letters that stand as characters of their own, leaving
// double-byte characters (whose second byte may look like a letter) alone.
std::string FoldAsciiCase(std::string_view bytes, std::size_t from) {
    std::string folded(bytes);
    for (std::size_t i = from; i < folded.size();) {
        const auto byte = static_cast<unsigned char>(folded[i]);
        if (PairsInSearch(byte)) {
            i += 2;
            continue;
        }
        folded[i] = static_cast<char>(FoldAsciiLetter(byte));
        ++i;
    }
    return folded;
}

}  // namespace

Text::Text(std::string&& bytes) {
    if (const auto zero = bytes.find('\0'); zero != std::string::npos) bytes.resize(zero);
    if (bytes.size() <= kSmallCapacity) {
        Init(bytes);
        return;
    }
    size_ = bytes.size();
    ::new (&long_) std::string(std::move(bytes));
}

void Text::TakeLong(Text& other) noexcept {
    size_ = other.size_;
    ::new (&long_) std::string(std::move(other.long_));
    other.Reset();
}

Text& Text::operator=(const Text& other) {
    if (this == &other) return *this;
    if (IsLong() && other.IsLong()) {
        long_.assign(other.long_);  // keeps this one's buffer when it is large enough
        size_ = other.size_;
        return *this;
    }
    Reset();
    if (other.IsLong())
        Init(other.view());
    else
        CopyShort(other);
    return *this;
}

Text& Text::operator=(Text&& other) noexcept {
    if (this == &other) return *this;
    Reset();
    if (other.IsLong())
        TakeLong(other);
    else
        CopyShort(other);
    return *this;
}

void Text::Reset() noexcept {
    if (IsLong()) long_.~basic_string();
    size_ = 0;
    std::memset(small_, 0, sizeof small_);
}

Text& Text::operator+=(const Text& other) {
    const std::size_t total = size_ + other.size_;
    if (total <= kSmallCapacity) {
        std::memmove(small_ + size_, other.data(), other.size_);
        small_[total] = '\0';
        size_ = total;
    } else if (IsLong()) {
        long_.append(other.view());  // safe when other is this text
        size_ = total;
    } else {
        std::string joined;
        joined.reserve(total);
        joined.append(view()).append(other.view());
        Reset();
        size_ = total;
        ::new (&long_) std::string(std::move(joined));
    }
    return *this;
}

std::vector<Text>& TextArray::OwnAfresh() {
    if (!items_)
        items_ = std::make_shared<std::vector<Text>>();
    else if (items_.use_count() > 1)
        items_ = std::make_shared<std::vector<Text>>(*items_);
    return *items_;
}

Text ToText(std::int32_t value) {
    char digits[16] = {};
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    return Text(std::string_view(digits, static_cast<std::size_t>(result.ptr - digits)));
}

Text ToText(const ByteBlock& block) { return Text(block.view()); }

Text ToText(ByteBlock&& block) { return Text(std::move(block.bytes())); }

std::int32_t ToInteger(const Text& text) {
    const std::string_view s = text.view();
    // A section name is mostly a few plain digits, read once per listed row.
    if (!s.empty() && s.size() <= 9) {
        std::int32_t plain = 0;
        std::size_t digits = 0;
        for (; digits < s.size(); ++digits) {
            const unsigned digit = static_cast<unsigned char>(s[digits]) - unsigned{'0'};
            if (digit > 9) break;
            plain = plain * 10 + static_cast<std::int32_t>(digit);
        }
        if (digits == s.size()) return plain;
    }
    // A text holds no zero byte, so zero can stand for "past the end".
    const auto at = [&](std::size_t i) -> unsigned char { return i < s.size() ? static_cast<unsigned char>(s[i]) : 0; };
    // Full-width forms: A1 A1 is the ideographic space, row A3 holds the
    // full-width signs and digits.
    std::size_t i = 0;
    for (;;) {
        const unsigned char b = at(i);
        if (b == ' ' || (b >= '\t' && b <= '\r')) {
            i += 1;
        } else if (b == 0xA1 && at(i + 1) == 0xA1) {
            i += 2;
        } else {
            break;
        }
    }
    bool negative = false;
    if (at(i) == '+' || at(i) == '-') {
        negative = at(i) == '-';
        i += 1;
    } else if (at(i) == 0xA3 && (at(i + 1) == 0xAB || at(i + 1) == 0xAD)) {
        negative = at(i + 1) == 0xAD;
        i += 2;
    }
    // Unsigned arithmetic wraps, keeping the low 32 bits of longer numbers.
    std::uint32_t value = 0;
    for (;;) {
        unsigned digit;
        if (at(i) >= '0' && at(i) <= '9') {
            digit = at(i) - '0';
            i += 1;
        } else if (at(i) == 0xA3 && at(i + 1) >= 0xB0 && at(i + 1) <= 0xB9) {
            digit = at(i + 1) - 0xB0;
            i += 2;
        } else {
            break;
        }
        value = value * 10u + digit;
    }
    if (negative) value = 0u - value;
    return static_cast<std::int32_t>(value);
}

ByteBlock ToBytes(const Text& text) { return ByteBlock(text.bytes()); }

std::int32_t GetTextLength(const Text& text) { return static_cast<std::int32_t>(text.size()); }

Text LeftText(const Text& text, std::int32_t count) {
    if (count <= 0) return Text();
    return Text(text.view().substr(0, static_cast<std::size_t>(count)));
}

std::int32_t FindInText(const Text& text, const Text& sought, std::int32_t start, bool ignoreCase) {
    const std::size_t from = ToOffset(start);
    if (from > text.size()) return -1;
    if (sought.empty()) return ToPosition(from);
    if (sought.size() > text.size() - from) return -1;
    const std::size_t found =
        ignoreCase ? FindAtBoundary(FoldAsciiCase(text.view(), from), FoldAsciiCase(sought.view(), 0), from)
                   : FindAtBoundary(text.view(), sought.view(), from);
    return found == kNotFound ? -1 : ToPosition(found);
}

std::int64_t GetByteBlockLength(const ByteBlock& block) { return static_cast<std::int64_t>(block.size()); }

ByteBlock MakeZeroBytes(std::int64_t count) {
    if (count <= 0) return ByteBlock();
    return ByteBlock(std::string(static_cast<std::size_t>(count), '\0'));
}

std::int64_t FindInBytes(const ByteBlock& block, const ByteBlock& pattern, std::int64_t start) {
    const std::size_t from = start < 1 ? 0 : static_cast<std::size_t>(start) - 1;
    if (from > block.size() || pattern.size() > block.size() - from) return -1;
    const auto position = [](std::size_t offset) { return static_cast<std::int64_t>(offset) + 1; };
    if (pattern.empty()) return position(from);
    const void* hit = memmem(block.data() + from, block.size() - from, pattern.data(), pattern.size());
    return hit == nullptr ? -1 : position(static_cast<std::size_t>(static_cast<const char*>(hit) - block.data()));
}

ByteBlock LeftBytes(const ByteBlock& block, std::int64_t count) {
    if (count <= 0) return ByteBlock();
    return ByteBlock(std::string(block.view().substr(0, static_cast<std::size_t>(count))));
}

ByteBlock LeftBytes(ByteBlock&& block, std::int64_t count) {
    if (count <= 0) return ByteBlock();
    std::string bytes = std::move(block.bytes());
    if (static_cast<std::size_t>(count) < bytes.size()) bytes.resize(static_cast<std::size_t>(count));
    return ByteBlock(std::move(bytes));
}

}  // namespace rt
