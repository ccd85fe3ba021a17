// Texts and byte blocks as the program sees them: texts are ANSI (GBK) bytes,
// byte blocks are counted runs of any bytes. Positions count bytes from 1.
#pragma once

#include <compare>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/text_bytes.hpp"

namespace rt {

// A zero-terminated ANSI text. An absent text and the empty text are the same
// thing, so a default-constructed Text is simply empty. Building a Text from
// bytes that hold a zero keeps the bytes before it, as a C string would.
//
// Texts up to kSmallCapacity bytes are kept inside the object: the names,
// titles and categories a listing reads by the hundred thousand then cost
// no allocation. Longer ones (a content file's tens of megabytes) are kept
// in a string, which a Text made from a string takes over without a copy.
class Text {
public:
    static constexpr std::size_t kSmallCapacity = 39;
    static_assert(kSmallCapacity + 1 == 40, "short buffers are compared 40 bytes at a time");

    constexpr Text() noexcept : small_{} {}
    explicit Text(std::string_view bytes) { Init(detail::BeforeZero(bytes)); }
    // For bytes the caller knows to hold no zero byte.
    Text(std::string_view bytes, detail::HoldsNoZero) { Init(bytes); }
    explicit Text(std::string&& bytes);
    // For literals, which the two above would both take; null is the empty text.
    explicit Text(const char* bytes) : Text(bytes ? std::string_view(bytes) : std::string_view()) {}
    Text(const Text& other) {
        if (other.IsLong())
            Init(other.view());
        else
            CopyShort(other);
    }
    Text(Text&& other) noexcept {
        if (other.IsLong())
            TakeLong(other);
        else
            CopyShort(other);
    }
    Text& operator=(const Text& other);
    Text& operator=(Text&& other) noexcept;
    ~Text() {
        if (IsLong()) long_.~basic_string();
    }

    std::string_view view() const noexcept { return std::string_view(data(), size_); }
    // A copy of the bytes, for callers that keep them as a string.
    std::string bytes() const { return std::string(view()); }
    const char* c_str() const noexcept { return data(); }
    std::size_t size() const noexcept { return size_; }
    bool empty() const noexcept { return size_ == 0; }

    Text& operator+=(const Text& other);
    friend Text operator+(Text left, const Text& right) { return left += right; }

    // Byte-wise, case-sensitive. Always inline: a listing compares names,
    // categories and the run directory several times per entry.
    [[gnu::always_inline]] friend bool operator==(const Text& left, const Text& right) {
        if (left.size_ != right.size_) return false;
        // The unused bytes of a short text are zero: two short texts of one
        // size are the same when their whole buffers are.
        if (!left.IsLong()) return detail::SameShortBuffers(left.small_, right.small_);
        return detail::SameBytes(left.view(), right.view());
    }
    friend std::strong_ordering operator<=>(const Text& left, const Text& right) {
        return left.view() <=> right.view();
    }

private:
    bool IsLong() const noexcept { return size_ > kSmallCapacity; }
    const char* data() const noexcept { return IsLong() ? long_.data() : small_; }
    // Fills an object that holds nothing yet. The size is set last, so that
    // a failed allocation leaves the empty text it found.
    void Init(std::string_view bytes) {
        if (bytes.size() > kSmallCapacity) {
            ::new (&long_) std::string(bytes);
        } else {
            std::memset(small_, 0, sizeof small_);
            detail::CopyShortBytes(small_, bytes.data(), bytes.size());
        }
        size_ = bytes.size();
    }
    // Into an object that holds nothing yet: the whole buffer of a short one.
    void CopyShort(const Text& other) noexcept {
        std::memcpy(small_, other.small_, sizeof small_);
        size_ = other.size_;
    }
    // Back to the empty text.
    void Reset() noexcept;
    // Takes over the string of a long text, which is left empty.
    void TakeLong(Text& other) noexcept;

    std::size_t size_ = 0;
    union {
        // A short text's bytes, then zero bytes to the end: a text is
        // zero-terminated, and short ones compare and copy whole.
        char small_[kSmallCapacity + 1];
        std::string long_;  // when size_ > kSmallCapacity
    };
};

// A counted run of bytes; zero bytes are ordinary content here.
class ByteBlock {
public:
    ByteBlock() = default;
    explicit ByteBlock(std::string bytes) : bytes_(std::move(bytes)) {}

    const char* data() const { return bytes_.data(); }
    char* data() { return bytes_.data(); }
    std::size_t size() const { return bytes_.size(); }
    bool empty() const { return bytes_.empty(); }
    std::string_view view() const { return bytes_; }
    std::string& bytes() { return bytes_; }
    const std::string& bytes() const { return bytes_; }

    friend bool operator==(const ByteBlock&, const ByteBlock&) = default;

private:
    std::string bytes_;
};

// Texts in order. Copies share one vector until one of them is changed, so a
// listing of 100,000 names is handed out without copying a name. Elements
// are changed through set(), never through a reference, so no change can
// reach a copy made after the reference was taken.
class TextArray {
public:
    using value_type = Text;
    using size_type = std::size_t;
    using const_iterator = std::vector<Text>::const_iterator;
    using iterator = const_iterator;

    TextArray() = default;
    TextArray(std::initializer_list<Text> texts) : items_(std::make_shared<std::vector<Text>>(texts)) {}

    std::size_t size() const { return items_ ? items_->size() : 0; }
    bool empty() const { return size() == 0; }
    const_iterator begin() const { return Items().begin(); }
    const_iterator end() const { return Items().end(); }
    const Text& operator[](std::size_t index) const { return (*items_)[index]; }
    // Where the texts lie, for telling whether a text is one of them.
    const Text* data() const { return items_ ? items_->data() : nullptr; }
    const Text& front() const { return items_->front(); }
    const Text& back() const { return items_->back(); }

    void set(std::size_t index, const Text& text) { Own()[index] = text; }
    void push_back(const Text& text) { Own().push_back(text); }
    void push_back(Text&& text) { Own().push_back(std::move(text)); }
    template <typename... Args>
    void emplace_back(Args&&... args) {
        Own().emplace_back(std::forward<Args>(args)...);
    }
    void reserve(std::size_t count) { Own().reserve(count); }
    void resize(std::size_t count) { Own().resize(count); }
    // A vector this copy alone holds keeps its room, for a list that is
    // filled again the same size.
    void clear() {
        if (items_ && items_.use_count() == 1)
            items_->clear();
        else
            items_.reset();
    }

    friend bool operator==(const TextArray& left, const TextArray& right) { return left.Items() == right.Items(); }

private:
    const std::vector<Text>& Items() const {
        static const std::vector<Text> none;
        return items_ ? *items_ : none;
    }
    // The vector this copy alone holds, made or copied as needed. The usual
    // case inline: a list being filled records a section for every row.
    std::vector<Text>& Own() {
        if (items_ && items_.use_count() == 1) return *items_;
        return OwnAfresh();
    }
    std::vector<Text>& OwnAfresh();

    std::shared_ptr<std::vector<Text>> items_;
};

// Decimal text of a 32-bit integer: minus sign when negative, no leading zeros.
Text ToText(std::int32_t value);
// The bytes of the block before its first zero byte, or all of them.
Text ToText(const ByteBlock& block);
// The same for a block the caller gives up: its bytes are cut in place, so a
// content file of tens of megabytes is not copied on its way to the viewer.
Text ToText(ByteBlock&& block);
// Leading white space skipped, optional sign, decimal digits; full-width GBK
// digits, signs and spaces count as their ASCII forms. Beyond 32 bits only
// the low 32 bits are kept. No digits gives 0.
std::int32_t ToInteger(const Text& text);
// The text's bytes without the terminating zero.
ByteBlock ToBytes(const Text& text);

// Length in bytes; a double-byte character counts 2.
std::int32_t GetTextLength(const Text& text);
// The first count bytes (cut in bytes, so it may end on a lead byte).
Text LeftText(const Text& text, std::int32_t count);
// 1-based byte position of the first match at or after start, or -1. Matches
// never begin on the second byte of a double-byte character; for the search
// every byte of 0x80 or above starts one, 0x80 and 0xFF included.
std::int32_t FindInText(const Text& text, const Text& sought, std::int32_t start = 1, bool ignoreCase = false);

// Blocks count in 64 bits: a content file's wide form can pass 2 GiB.
std::int64_t GetByteBlockLength(const ByteBlock& block);
// N zero bytes; an empty block for N of 0 or less.
ByteBlock MakeZeroBytes(std::int64_t count);
// 1-based position of the pattern's first occurrence at or after start, or -1.
std::int64_t FindInBytes(const ByteBlock& block, const ByteBlock& pattern, std::int64_t start = 1);
// The first min(count, length) bytes; empty for count of 0 or less.
ByteBlock LeftBytes(const ByteBlock& block, std::int64_t count);
// The same for a block the caller gives up, cut in place without a copy.
ByteBlock LeftBytes(ByteBlock&& block, std::int64_t count);

}  // namespace rt
