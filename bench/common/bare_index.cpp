/*
 * Turns the GBK index into entries and GBK text into UTF-16 or UTF-8, with ICU doing the
 * conversions. The index is split into lines and keys while still in bytes, and only the titles
 * and categories that are kept get decoded. Conversion trouble goes to Fail, so callers handle no
 * error value.
 */
#include "common/bare_index.hpp"

#include <QFile>

#include <unicode/ucnv.h>

#include <charconv>

#include "common/measure.hpp"
#include "support/program.hpp"

namespace bench {

namespace {

// Microsoft's table of code page 936, as the program's data are written in.
constexpr char kCodePage936[] = "windows-936-2000";

// The carriage return is dropped at the end only, where a CRLF line leaves it. The result points
// into the caller's bytes and lives no longer than they do.
std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
    return text;
}

UConverter* Gbk() {
    // Opened at the first call and kept for the rest of the run, so later calls do not pay for
    // opening. A converter holds state, so two threads must not decode at the same time.
    static UConverter* converter = [] {
        UErrorCode error = U_ZERO_ERROR;
        UConverter* opened = ucnv_open(kCodePage936, &error);
        if (U_FAILURE(error)) Fail(std::string("ICU cannot open ") + kCodePage936);
        return opened;
    }();
    return converter;
}

}  // namespace

QString DecodeGbk(std::string_view gbk) {
    // GBK never takes fewer bytes than UTF-16 units.
    QString text(static_cast<qsizetype>(gbk.size()), Qt::Uninitialized);
    UErrorCode error = U_ZERO_ERROR;
    const int32_t units = ucnv_toUChars(Gbk(), reinterpret_cast<UChar*>(text.data()), static_cast<int32_t>(text.size()),
                                        gbk.data(), static_cast<int32_t>(gbk.size()), &error);
    if (U_FAILURE(error) && error != U_STRING_NOT_TERMINATED_WARNING) Fail("GBK text could not be decoded");
    // For the four bytes B4FA C2EB the text starts with 4 units and is cut to the 2 written.
    text.truncate(units);
    return text;
}

std::vector<BareEntry> ParseSnippetIndex(std::string_view gbk) {
    static const std::string counterSection = testsupport::Gbk("系统信息");
    static const std::string titleKey = testsupport::Gbk("代码名称");
    static const std::string categoryKey = testsupport::Gbk("代码分类");
    std::vector<BareEntry> entries;
    bool inEntry = false;
    while (!gbk.empty()) {
        const std::size_t end = gbk.find('\n');
        const std::string_view line = Trimmed(gbk.substr(0, end));
        // A last line without a newline takes all that is left, which ends the loop.
        gbk.remove_prefix(end == std::string_view::npos ? gbk.size() : end + 1);
        if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
            const std::string_view name = Trimmed(line.substr(1, line.size() - 2));
            inEntry = name != counterSection;
            if (inEntry) {
                BareEntry& entry = entries.emplace_back();
                // A name that does not start with a number leaves the id at 0.
                std::from_chars(name.data(), name.data() + name.size(), entry.id);
            }
            continue;
        }
        // Only the first sign splits, so "key=a=b" gives the value "a=b".
        const std::size_t equals = line.find('=');
        // Besides passing over the counter's keys, this keeps entries.back() from being used
        // before the first entry exists.
        if (!inEntry || equals == std::string_view::npos) continue;
        const std::string_view key = Trimmed(line.substr(0, equals));
        const std::string_view value = Trimmed(line.substr(equals + 1));
        if (key == titleKey)
            entries.back().title = DecodeGbk(value);
        else if (key == categoryKey)
            entries.back().category = DecodeGbk(value);
    }
    return entries;
}

std::vector<BareEntry> ReadSnippetIndex(const std::string& fsPath) {
    QFile file(QString::fromStdString(fsPath));
    if (!file.open(QIODevice::ReadOnly)) Fail("cannot read " + fsPath);
    const QByteArray bytes = file.readAll();
    return ParseSnippetIndex(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

Utf8Text GbkToUtf8(std::string_view gbk) {
    // Two bytes of GBK give at most three of UTF-8; a single byte (0x80 is
    // the euro sign) may give three, so a rare text needs a second try.
    Utf8Text utf8;
    std::size_t capacity = gbk.size() + gbk.size() / 2 + 16;
    for (int attempt = 0; attempt < 2; ++attempt) {
        utf8.bytes = std::make_unique_for_overwrite<char[]>(capacity);
        UErrorCode error = U_ZERO_ERROR;
        const int32_t written = ucnv_convert("UTF-8", kCodePage936, utf8.bytes.get(), static_cast<int32_t>(capacity),
                                             gbk.data(), static_cast<int32_t>(gbk.size()), &error);
        if (error == U_BUFFER_OVERFLOW_ERROR) {
            // On overflow ICU still returns the full length needed. For 100 bytes of 0x80 the
            // first buffer has 166 bytes, the text needs 300, and the second try gets 301.
            capacity = static_cast<std::size_t>(written) + 1;
            continue;
        }
        if (U_FAILURE(error)) Fail("GBK text could not be converted");
        utf8.size = static_cast<std::size_t>(written);
        return utf8;
    }
    Fail("GBK text could not be converted");
}

}  // namespace bench
