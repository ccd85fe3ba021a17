#include "runtime/codepage.hpp"

#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>
#include <unicode/ustring.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstring>
#include <memory>
#include <optional>

#include "runtime/text/gbk_bytes.hpp"
#include "runtime/text/gbk_decoder.hpp"
#include "runtime/text/utf8_encoder.hpp"

namespace rt {

namespace {

// Windows' own code page 936: glibc's GBK lacks the user-defined areas and
// the characters Windows puts in the private-use area, and has no 0xFF.
constexpr const char* kAnsiConverterName = "windows-936-2000";

// Bytes that form no character become U+FFFD, one for each byte that starts
// no character; what follows is decoded afresh.
void ReplaceUndecodable(const void* /*context*/, UConverterToUnicodeArgs* args, const char* /*bytes*/,
                        int32_t /*length*/, UConverterCallbackReason reason, UErrorCode* error) {
    if (reason > UCNV_IRREGULAR) return;  // reset, close or clone: nothing to replace
    static constexpr UChar kReplacement = 0xFFFD;
    *error = U_ZERO_ERROR;
    ucnv_cbToUWriteUChars(args, &kReplacement, 1, 0, error);
}

// What a character with no form in the code page becomes, and whether one
// was met.
struct Unmappable {
    std::string_view replacement;
    bool met = false;
};

// Every such character, a lone surrogate included, becomes the replacement:
// no best-fit guesses, and no silent dropping of invisible characters, which
// ICU's own callbacks would do.
void ReplaceUnmappable(const void* context, UConverterFromUnicodeArgs* args, const UChar* /*units*/, int32_t /*length*/,
                       UChar32 /*codePoint*/, UConverterCallbackReason reason, UErrorCode* error) {
    if (reason > UCNV_IRREGULAR) return;
    auto* unmappable = static_cast<Unmappable*>(const_cast<void*>(context));
    unmappable->met = true;
    *error = U_ZERO_ERROR;
    ucnv_cbFromUWriteBytes(args, unmappable->replacement.data(), static_cast<int32_t>(unmappable->replacement.size()),
                           0, error);
}

struct ConverterCloser {
    void operator()(UConverter* converter) const { ucnv_close(converter); }
};
using ConverterHandle = std::unique_ptr<UConverter, ConverterCloser>;

ConverterHandle OpenConverter(const char* name) {
    UErrorCode error = U_ZERO_ERROR;
    ConverterHandle converter(ucnv_open(name, &error));
    if (U_FAILURE(error)) return nullptr;
    ucnv_setToUCallBack(converter.get(), ReplaceUndecodable, nullptr, nullptr, nullptr, &error);
    return U_SUCCESS(error) ? std::move(converter) : nullptr;
}

// Opened once, as opening one looks up and checks its table; a converter
// carries conversion state, so each thread keeps its own. Null when ICU's
// data are missing, and every conversion then gives nothing.
UConverter* AnsiConverter() {
    thread_local const ConverterHandle converter = OpenConverter(kAnsiConverterName);
    return converter.get();
}

bool IsAnsi(unsigned codePage) { return codePage == CP_ACP || codePage == CP_GBK; }

// Where converted units go: a caller's buffer of fixed size, or, for a size
// query, a small scratch buffer that is filled over and over, so that no
// output of full size is made.
template <typename Unit>
struct Output {
    Unit* begin;
    std::size_t capacity;
    bool counting;

    Unit* end() const { return begin + capacity; }
};

template <typename Unit>
using Scratch = std::array<Unit, 4096>;

template <typename Unit>
Output<Unit> Into(Unit* buffer, int capacity, Scratch<Unit>& scratch) {
    if (capacity == 0) return {scratch.data(), scratch.size(), true};
    return {buffer, static_cast<std::size_t>(capacity), false};
}

// ICU refuses ranges beyond its 32-bit counts, so long runs go in steps.
constexpr std::size_t kStep = std::size_t{1} << 28;

// Drives one ICU conversion over all of input. Returns the number of units
// made, or nothing when a fixed buffer is too small or ICU fails.
template <typename In, typename Out, typename Convert>
std::optional<std::size_t> Run(std::basic_string_view<In> input, const Output<Out>& output, Convert convert) {
    const In* source = input.data();
    const In* const sourceEnd = source + input.size();
    Out* target = output.begin;
    std::size_t made = 0;
    for (;;) {
        const In* const sourceLimit = source + std::min<std::size_t>(sourceEnd - source, kStep);
        Out* const targetLimit = target + std::min<std::size_t>(output.end() - target, kStep);
        Out* const start = target;
        UErrorCode error = U_ZERO_ERROR;
        convert(&target, targetLimit, &source, sourceLimit, sourceLimit == sourceEnd, &error);
        made += static_cast<std::size_t>(target - start);
        if (error == U_BUFFER_OVERFLOW_ERROR) {
            if (output.counting) {
                target = output.begin;
            } else if (target == output.end()) {
                return std::nullopt;
            }
            continue;
        }
        if (U_FAILURE(error)) return std::nullopt;
        if (source == sourceEnd) return made;
    }
}

std::optional<std::size_t> DecodeAnsi(std::string_view bytes, const Output<UChar>& output) {
    UConverter* converter = AnsiConverter();
    if (converter == nullptr) return std::nullopt;
    ucnv_resetToUnicode(converter);
    return Run(bytes, output,
               [converter](UChar** target, const UChar* targetLimit, const char** source, const char* sourceLimit,
                           bool flush, UErrorCode* error) {
                   ucnv_toUnicode(converter, target, targetLimit, source, sourceLimit, nullptr, flush, error);
               });
}

std::optional<std::size_t> EncodeAnsi(std::u16string_view units, const Output<char>& output, Unmappable& unmappable) {
    UConverter* converter = AnsiConverter();
    if (converter == nullptr) return std::nullopt;
    UErrorCode error = U_ZERO_ERROR;
    ucnv_setFromUCallBack(converter, ReplaceUnmappable, &unmappable, nullptr, nullptr, &error);
    if (U_FAILURE(error)) return std::nullopt;
    ucnv_resetFromUnicode(converter);
    return Run(units, output,
               [converter](char** target, const char* targetLimit, const UChar** source, const UChar* sourceLimit,
                           bool flush, UErrorCode* error) {
                   ucnv_fromUnicode(converter, target, targetLimit, source, sourceLimit, nullptr, flush, error);
               });
}

// The replacement of a character with no GBK form: the default character
// given (one character, of one or two bytes), else "?".
std::string_view DefaultCharacter(const char* defaultChar) {
    if (defaultChar == nullptr) return "?";
    const auto first = static_cast<unsigned char>(defaultChar[0]);
    const bool doubleByte = IsGbkLeadByte(first) && defaultChar[1] != '\0';
    return std::string_view(defaultChar, doubleByte ? 2 : 1);
}

int ToCount(std::size_t count) { return count > INT_MAX ? 0 : static_cast<int>(count); }

// UTF-8 needs no table: ICU's string functions do it, an ill-formed sequence
// or an unpaired surrogate becoming U+FFFD. They end the output with a zero
// when there is room for one, which a caller's buffer must not get, so the
// length is asked first and the conversion given exactly that much room.
constexpr UChar32 kReplacementCharacter = 0xFFFD;

std::optional<std::size_t> Utf8ToUnits(std::string_view utf8, char16_t* out, std::size_t capacity) {
    if (utf8.size() > INT32_MAX || capacity > INT32_MAX) return std::nullopt;
    const auto length = static_cast<int32_t>(utf8.size());
    int32_t units = 0;
    UErrorCode error = U_ZERO_ERROR;
    u_strFromUTF8WithSub(nullptr, 0, &units, utf8.data(), length, kReplacementCharacter, nullptr, &error);
    if (error != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(error)) return std::nullopt;
    if (out == nullptr) return units;
    if (static_cast<std::size_t>(units) > capacity) return std::nullopt;
    error = U_ZERO_ERROR;
    u_strFromUTF8WithSub(out, units, &units, utf8.data(), length, kReplacementCharacter, nullptr, &error);
    if (U_FAILURE(error)) return std::nullopt;
    return units;
}

std::optional<std::size_t> UnitsToUtf8(std::u16string_view units, char* out, std::size_t capacity) {
    if (units.size() > INT32_MAX || capacity > INT32_MAX) return std::nullopt;
    const auto length = static_cast<int32_t>(units.size());
    int32_t bytes = 0;
    UErrorCode error = U_ZERO_ERROR;
    u_strToUTF8WithSub(nullptr, 0, &bytes, units.data(), length, kReplacementCharacter, nullptr, &error);
    if (error != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(error)) return std::nullopt;
    if (out == nullptr) return bytes;
    if (static_cast<std::size_t>(bytes) > capacity) return std::nullopt;
    error = U_ZERO_ERROR;
    u_strToUTF8WithSub(out, bytes, &bytes, units.data(), length, kReplacementCharacter, nullptr, &error);
    if (U_FAILURE(error)) return std::nullopt;
    return bytes;
}

// The Windows-shaped calls decode through a table of the converter's own
// answers: a size query then counts instead of converting, and the
// conversion that follows is one pass. Null when the converter's answers
// cannot be put in a table, and the converter does every conversion itself.
const GbkDecoder* Decoder() {
    static const std::unique_ptr<GbkDecoder> decoder =
        GbkDecoder::Build([](std::string_view bytes, char16_t* out, std::size_t room) {
            return DecodeAnsi(bytes, {out, room, false});
        });
    return decoder.get();
}

std::optional<std::size_t> DecodeForCaller(std::string_view bytes, char16_t* dst, int dstUnits) {
    if (const GbkDecoder* decoder = Decoder()) {
        if (dstUnits == 0) return GbkDecoder::CountUnits(bytes);
        return decoder->Decode(bytes, dst, static_cast<std::size_t>(dstUnits));
    }
    Scratch<UChar> scratch;
    return DecodeAnsi(bytes, Into(dst, dstUnits, scratch));
}

}  // namespace

int MultiByteToWideChar(unsigned codePage, unsigned /*flags*/, const char* src, int srcLength, char16_t* dst,
                        int dstUnits) {
    if ((!IsAnsi(codePage) && codePage != CP_UTF8) || src == nullptr || srcLength < -1 || dstUnits < 0 ||
        (dstUnits > 0 && dst == nullptr))
        return 0;
    const std::size_t length = srcLength == -1 ? std::strlen(src) + 1 : static_cast<std::size_t>(srcLength);
    if (length == 0) return 0;
    if (codePage == CP_UTF8) {
        return ToCount(
            Utf8ToUnits({src, length}, dstUnits == 0 ? nullptr : dst, static_cast<std::size_t>(dstUnits)).value_or(0));
    }
    return ToCount(DecodeForCaller({src, length}, dst, dstUnits).value_or(0));
}

int WideCharToMultiByte(unsigned codePage, unsigned /*flags*/, const char16_t* src, int srcLength, char* dst,
                        int dstBytes, const char* defaultChar, int* usedDefault) {
    if ((!IsAnsi(codePage) && codePage != CP_UTF8) || src == nullptr || srcLength < -1 || dstBytes < 0 ||
        (dstBytes > 0 && dst == nullptr))
        return 0;
    const std::size_t units =
        srcLength == -1 ? std::char_traits<char16_t>::length(src) + 1 : static_cast<std::size_t>(srcLength);
    if (codePage == CP_UTF8) {
        // Every character has a UTF-8 form: no default character, and the
        // flag is left alone.
        if (units == 0) return 0;
        if (dstBytes == 0) return ToCount(Utf8Length({src, units}));
        return ToCount(EncodeUtf8({src, units}, dst, static_cast<std::size_t>(dstBytes)).value_or(0));
    }
    if (usedDefault != nullptr) *usedDefault = 0;
    if (units == 0) return 0;
    Scratch<char> scratch;
    Unmappable unmappable{DefaultCharacter(defaultChar)};
    const std::optional<std::size_t> bytes = EncodeAnsi({src, units}, Into(dst, dstBytes, scratch), unmappable);
    if (usedDefault != nullptr && unmappable.met) *usedDefault = 1;
    return ToCount(bytes.value_or(0));
}

// The conveniences convert straight into their result, with room for the
// longest outcome, rather than through a size query and a second
// conversion: contents shown can be tens of megabytes.

std::u16string AnsiToUtf16(std::string_view ansi) {
    // Every byte gives at most one unit.
    std::u16string units(ansi.size(), u'\0');
    units.resize(DecodeAnsi(ansi, {units.data(), units.size(), false}).value_or(0));
    return units;
}

std::size_t AnsiToUtf16Into(std::string_view ansi, char16_t* units) {
    return DecodeAnsi(ansi, {units, ansi.size(), false}).value_or(0);
}

std::string Utf16ToAnsi(std::u16string_view utf16) {
    // A unit gives at most two bytes: a double-byte character, or the "?"
    // of a character with no form.
    std::string ansi(utf16.size() * 2, '\0');
    Unmappable unmappable{DefaultCharacter(nullptr)};
    ansi.resize(EncodeAnsi(utf16, {ansi.data(), ansi.size(), false}, unmappable).value_or(0));
    return ansi;
}

std::string AnsiToUtf8(std::string_view ansi) {
    const std::u16string units = AnsiToUtf16(ansi);
    std::string utf8(UnitsToUtf8(units, nullptr, 0).value_or(0), '\0');
    utf8.resize(UnitsToUtf8(units, utf8.data(), utf8.size()).value_or(0));
    return utf8;
}

std::string Utf8ToAnsi(std::string_view utf8) {
    // Every byte gives at most one unit.
    std::u16string units(utf8.size(), u'\0');
    units.resize(Utf8ToUnits(utf8, units.data(), units.size()).value_or(0));
    return Utf16ToAnsi(units);
}

Text Ansi(std::string_view utf8) { return Text(Utf8ToAnsi(utf8)); }

}  // namespace rt
