// Code-page conversion in the Windows calling shape (size query, then the
// conversion), as the viewer path uses it, and the conveniences over it.
#include <QTest>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

#include "runtime/codepage.hpp"

using rt::ByteBlock;
using rt::Text;

namespace {

// UTF-16 units, lone surrogates included, which no string literal can hold.
QString Units(std::initializer_list<char16_t> units) {
    // The size is passed along, so a zero unit in the list does not end the string.
    return QString(reinterpret_cast<const QChar*>(units.begin()), static_cast<qsizetype>(units.size()));
}

// Copies by size and not up to a terminator, so zero units and lone surrogates reach the converter
// unchanged.
std::u16string U16(const QString& units) {
    return std::u16string(reinterpret_cast<const char16_t*>(units.utf16()), units.size());
}

QByteArray ToQ(std::string_view bytes) { return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())); }

QString ToQ(std::u16string_view units) {
    return QString(reinterpret_cast<const QChar*>(units.data()), static_cast<qsizetype>(units.size()));
}

// The program's own ANSI-to-UTF-8 path: a size query and a conversion into a
// zeroed buffer with room for one zero unit, then the same to UTF-8 with the
// zero unit included, cut after the first zero byte.
struct Utf8Path {
    // Counts the text alone, without the zero unit that follows it in the buffer.
    int units = 0;      // n
    // Counts the encoded zero unit too, so it is one more than the bytes of the text.
    int utf8Bytes = 0;  // m
    ByteBlock wide;
    ByteBlock utf8;
};

// For the four bytes B4 FA C2 EB the size query gives 2 units, the wide block takes 6 bytes, k is
// 3, and the UTF-8 size is 3 + 3 + 1 = 7.
Utf8Path RunUtf8Path(const Text& text) {
    Utf8Path path;
    const int length = rt::GetTextLength(text);
    path.units = rt::MultiByteToWideChar(rt::CP_ACP, 0, text.c_str(), length, nullptr, 0);
    // Two bytes for each unit and two more for the closing zero unit; an empty text still gets a
    // block of 2 bytes.
    path.wide = rt::MakeZeroBytes(path.units * 2 + 2);
    auto* wide = reinterpret_cast<char16_t*>(path.wide.data());
    // The room offered is one unit more than needed. The explicit length leaves out any
    // terminator, so the last unit keeps the zero the block was made with.
    rt::MultiByteToWideChar(rt::CP_ACP, 0, text.c_str(), length, wide, path.units + 1);
    // Taken from the size of the block and not from the units converted, which is how the zero
    // unit gets into the UTF-8 conversion: (2 * 2 + 2) / 2 = 3.
    const int k = rt::GetByteBlockLength(path.wide) / 2;
    path.utf8Bytes = rt::WideCharToMultiByte(rt::CP_UTF8, 0, wide, k, nullptr, 0, nullptr, nullptr);
    ByteBlock buffer = rt::MakeZeroBytes(path.utf8Bytes);
    rt::WideCharToMultiByte(rt::CP_UTF8, 0, wide, k, buffer.data(), path.utf8Bytes, nullptr, nullptr);
    // The position found serves as the length to keep and takes in the zero byte itself, as the
    // expected rows show: an empty text leaves the single byte 00. A zero inside the text would
    // cut the result there.
    path.utf8 = rt::LeftBytes(buffer, rt::FindInBytes(buffer, rt::MakeZeroBytes(1)));
    return path;
}

}  // namespace

// Qt Test runs a slot once for each row that the slot of the same name ending in _data adds; slots
// without such a partner run once. Bytes are mostly given in hex, so the expected values do not
// hang on the encoding of this source.
class CodePageTest : public QObject {
    Q_OBJECT

private slots:
    void ansiToWide_data();
    void ansiToWide();
    void utf8Path_data();
    void utf8Path();
    void wideToBytes_data();
    void wideToBytes();
    void lengthIncludingZero();
    void defaultCharacter();
    void conveniences_data();
    void conveniences();
    void largeInputAcrossChunks();
    void shortSequencesAsTheConverter();
    void everyUnitToUtf8();
};

// The number of expected units is also the expected answer of the size query, so a row needs no
// separate count.
void CodePageTest::ansiToWide_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("units");
    QTest::newRow("代码") << QByteArray::fromHex("B4FAC2EB") << Units({0x4EE3, 0x7801});
    QTest::newRow("two lines") << QByteArray::fromHex("613D313B0D0AB4FAC2EB")
                               << Units({'a', '=', '1', ';', '\r', '\n', 0x4EE3, 0x7801});
    // The trail byte 47 would be the letter G by itself; after the lead byte 81 it must be taken
    // into the pair.
    QTest::newRow("丟") << QByteArray::fromHex("8147") << Units({0x4E1F});
    // 80 lies just below the first lead byte, 81, and is a whole character by itself.
    QTest::newRow("euro sign") << QByteArray::fromHex("80") << Units({0x20AC});
    // FF lies just above the last lead byte, FE. It must not swallow the 62 after it, so three
    // bytes give three units.
    QTest::newRow("FF is a character") << QByteArray::fromHex("61FF62") << Units({'a', 0xF8F5, 'b'});
    QTest::newRow("user-defined area") << QByteArray::fromHex("AAA1FEFE") << Units({0xE000, 0xE4C5});
    QTest::newRow("lead byte at the end") << QByteArray::fromHex("6181") << Units({'a', 0xFFFD});
    // 20 is no trail byte, so 81 alone becomes U+FFFD, the space is kept, and B4 FA still pairs
    // up: four bytes, three units.
    QTest::newRow("bad trail decoded afresh") << QByteArray::fromHex("8120B4FA") << Units({0xFFFD, ' ', 0x4EE3});
    // A zero is no trail byte either, and it does not end the input, because the length is given.
    QTest::newRow("lead before zero") << QByteArray::fromHex("810041") << Units({0xFFFD, 0, 'A'});
    QTest::newRow("zero bytes") << QByteArray::fromHex("410042") << Units({'A', 0, 'B'});
}

void CodePageTest::ansiToWide() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, units);
    const int n = rt::MultiByteToWideChar(rt::CP_ACP, 0, bytes.constData(), bytes.size(), nullptr, 0);
    QCOMPARE(n, units.size());
    // One unit more than needed, filled with a marker value, so that a write past the result shows
    // up.
    std::vector<char16_t> buffer(n + 1, u'\x55');
    // The query above names CP_ACP and this call CP_GBK; both must mean the same table. The answer
    // must be the units written, n, and not the room offered, n + 1.
    QCOMPARE(rt::MultiByteToWideChar(rt::CP_GBK, 0, bytes.constData(), bytes.size(), buffer.data(), n + 1), n);
    QCOMPARE(ToQ(std::u16string_view(buffer.data(), n)), units);
    QCOMPARE(buffer[n], u'\x55');  // nothing written past the units
    // One unit short fails (a size of 0 would be a size query).
    if (n > 1)
        QCOMPARE(rt::MultiByteToWideChar(rt::CP_ACP, 0, bytes.constData(), bytes.size(), buffer.data(), n - 1), 0);
    // The convenience needs no size query from its caller, yet must give the same units for broken
    // input too.
    QCOMPARE(ToQ(rt::AnsiToUtf16(bytes.toStdString())), units);
}

// The expected byte counts include the closing zero. "two lines" has six ASCII characters and two
// of three bytes each: 6 + 6 + 1 = 13.
void CodePageTest::utf8Path_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("units");
    QTest::addColumn<int>("utf8Bytes");
    QTest::addColumn<QByteArray>("utf8");
    QTest::newRow("代码") << QByteArray::fromHex("B4FAC2EB") << 2 << 7 << QByteArray::fromHex("E4BBA3E7A08100");
    QTest::newRow("two lines") << QByteArray::fromHex("613D313B0D0AB4FAC2EB") << 8 << 13
                               << QByteArray::fromHex("613D313B0D0AE4BBA3E7A08100");
    // No units come from the text, but the zero unit is still converted, hence one byte and not
    // none.
    QTest::newRow("empty") << QByteArray() << 0 << 1 << QByteArray::fromHex("00");
    // 81 and the final B4 each lack a trail byte and become U+FFFD, three bytes in UTF-8: 3 + 1 +
    // 1 + 3 and the zero make 9.
    QTest::newRow("bad bytes") << QByteArray::fromHex("812041B4") << 4 << 9
                               << QByteArray::fromHex("EFBFBD2041EFBFBD00");
}

void CodePageTest::utf8Path() {
    QFETCH(QByteArray, text);
    QFETCH(int, units);
    QFETCH(int, utf8Bytes);
    QFETCH(QByteArray, utf8);
    const Utf8Path path = RunUtf8Path(Text(text.toStdString()));
    QCOMPARE(path.units, units);
    QCOMPARE(path.wide.size(), std::size_t(2 * units + 2));
    QCOMPARE(path.utf8Bytes, utf8Bytes);
    QCOMPARE(ToQ(path.utf8.view()), utf8);
    // The convenience adds no zero byte, so the last expected byte is taken off first.
    QCOMPARE(ToQ(rt::AnsiToUtf8(text.toStdString())), utf8.chopped(1));
}

// The UTF-8 rows pass no flag, as Windows accepts none for that code page.
void CodePageTest::wideToBytes_data() {
    QTest::addColumn<QString>("units");
    QTest::addColumn<uint>("codePage");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("usedDefault");  // -1: no flag passed
    QTest::newRow("utf8 代码") << Units({0x4EE3, 0x7801}) << rt::CP_UTF8 << QByteArray::fromHex("E4BBA3E7A081") << -1;
    // The two halves make one character, U+1F600, of four bytes; encoding each half by itself
    // would give six.
    QTest::newRow("utf8 surrogate pair") << Units({0xD83D, 0xDE00}) << rt::CP_UTF8 << QByteArray::fromHex("F09F9880")
                                         << -1;
    // A high surrogate with no low one after it is replaced alone; the b behind it must not be
    // consumed.
    QTest::newRow("utf8 unpaired high") << Units({'a', 0xD83D, 'b'}) << rt::CP_UTF8 << QByteArray::fromHex("61EFBFBD62")
                                        << -1;
    QTest::newRow("utf8 unpaired low") << Units({0xDE00, 'a'}) << rt::CP_UTF8 << QByteArray::fromHex("EFBFBD61") << -1;
    QTest::newRow("utf8 high at the end")
        << Units({'a', 0xD83D}) << rt::CP_UTF8 << QByteArray::fromHex("61EFBFBD") << -1;
    QTest::newRow("utf8 zero unit") << Units({'A', 0, 'B'}) << rt::CP_UTF8 << QByteArray::fromHex("410042") << -1;
    QTest::newRow("gbk 代码") << Units({0x4EE3, 0x7801}) << rt::CP_ACP << QByteArray::fromHex("B4FAC2EB") << 0;
    QTest::newRow("gbk euro sign") << Units({0x20AC}) << rt::CP_GBK << QByteArray::fromHex("80") << 0;
    // A surrogate pair is one character and so gives one question mark: four units, three bytes.
    QTest::newRow("gbk emoji") << Units({'a', 0xD83D, 0xDE00, 'b'}) << rt::CP_ACP << QByteArray("a?b") << 1;
    QTest::newRow("gbk Thai") << Units({0x0E01, 0x4EE3}) << rt::CP_ACP << QByteArray::fromHex("3FB4FA") << 1;
    QTest::newRow("gbk lone surrogate") << Units({0xD800, 'x'}) << rt::CP_ACP << QByteArray("?x") << 1;
    QTest::newRow("gbk high surrogate at the end") << Units({'x', 0xD800}) << rt::CP_ACP << QByteArray("x?") << 1;
    // The reverse of the decoding rows: U+E000 takes two bytes and U+F8F5 goes back to the single
    // byte FF, with nothing replaced.
    QTest::newRow("gbk user-defined and FF")
        << Units({0xE000, 0xF8F5}) << rt::CP_ACP << QByteArray::fromHex("AAA1FF") << 0;
    // ICU's own callbacks would drop an invisible character without a word.
    QTest::newRow("gbk zero-width space") << Units({'a', 0x200B, 'b'}) << rt::CP_ACP << QByteArray("a?b") << 1;
}

void CodePageTest::wideToBytes() {
    QFETCH(QString, units);
    QFETCH(uint, codePage);
    QFETCH(QByteArray, bytes);
    QFETCH(int, usedDefault);
    const std::u16string src = U16(units);
    const int length = static_cast<int>(src.size());
    // 7 is neither 0 nor 1, so a call that leaves the flag untouched fails the comparison.
    int flag = 7;
    int* flagArg = usedDefault < 0 ? nullptr : &flag;
    const int m = rt::WideCharToMultiByte(codePage, 0, src.data(), length, nullptr, 0, nullptr, flagArg);
    QCOMPARE(m, bytes.size());
    if (flagArg != nullptr) QCOMPARE(flag, usedDefault);
    // Set back so that the conversion must write the flag itself and cannot pass on what the size
    // query left.
    flag = 7;
    // The extra byte is a marker. The call is offered exactly m bytes, so an exact fit must
    // succeed and leave the marker alone.
    QByteArray buffer(m + 1, '\x55');
    QCOMPARE(rt::WideCharToMultiByte(codePage, 0, src.data(), length, buffer.data(), m, nullptr, flagArg), m);
    QCOMPARE(buffer.left(m), bytes);
    QCOMPARE(buffer.at(m), '\x55');
    if (flagArg != nullptr) QCOMPARE(flag, usedDefault);
    // With m at 1 the shortened size would be 0, which asks for the size instead of failing; the
    // one-byte euro row is left out for that reason.
    if (m > 1)
        QCOMPARE(rt::WideCharToMultiByte(codePage, 0, src.data(), length, buffer.data(), m - 1, nullptr, flagArg), 0);
}

// A length of -1 means up to the terminator, which is converted and counted as well: two
// characters and the zero give 3 units.
void CodePageTest::lengthIncludingZero() {
    const char* text = "\xB4\xFA\xC2\xEB";
    QCOMPARE(rt::MultiByteToWideChar(rt::CP_ACP, 0, text, -1, nullptr, 0), 3);
    // Filled with ones so that the zero in the last place must have come from the conversion.
    char16_t wide[3] = {1, 1, 1};
    QCOMPARE(rt::MultiByteToWideChar(rt::CP_ACP, 0, text, -1, wide, 3), 3);
    QCOMPARE(ToQ(std::u16string_view(wide, 3)), Units({0x4EE3, 0x7801, 0}));
    // 3 + 3 + 1 bytes in UTF-8; in the ANSI code page below, 2 + 2 + 1 = 5.
    QCOMPARE(rt::WideCharToMultiByte(rt::CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr), 7);
    QCOMPARE(rt::WideCharToMultiByte(rt::CP_ACP, 0, wide, -1, nullptr, 0, nullptr, nullptr), 5);
    char bytes[7] = {};
    QCOMPARE(rt::WideCharToMultiByte(rt::CP_UTF8, 0, wide, -1, bytes, 7, nullptr, nullptr), 7);
    QCOMPARE(QByteArray(bytes, 7), QByteArray::fromHex("E4BBA3E7A08100"));
    // The only decoding from UTF-8 through the Windows-shaped call here: the seven bytes go back
    // to the three units they came from.
    QCOMPARE(rt::MultiByteToWideChar(rt::CP_UTF8, 0, bytes, -1, nullptr, 0), 3);
    // No bytes give no units, and no units no bytes.
    QCOMPARE(rt::MultiByteToWideChar(rt::CP_ACP, 0, text, 0, nullptr, 0), 0);
    QCOMPARE(rt::WideCharToMultiByte(rt::CP_UTF8, 0, wide, 0, nullptr, 0, nullptr, nullptr), 0);
}

// The Thai letter U+0E01 has no GBK form, so what stands between a and b shows which default
// character was used.
void CodePageTest::defaultCharacter() {
    const std::u16string src = U16(Units({'a', 0x0E01, 'b'}));
    const int length = static_cast<int>(src.size());
    char out[8] = {};
    int used = 0;
    QCOMPARE(rt::WideCharToMultiByte(rt::CP_ACP, 0, src.data(), length, out, 8, "*", &used), 3);
    QCOMPARE(QByteArray(out, 3), QByteArray("a*b"));
    QCOMPARE(used, 1);
    // A double-byte default character: the full-width question mark.
    QCOMPARE(rt::WideCharToMultiByte(rt::CP_ACP, 0, src.data(), length, out, 8, "\xA3\xBF", &used), 4);
    // The literal is split because a hex escape runs on over every hex digit, and b is one. The
    // two-byte default makes the result 1 + 2 + 1 = 4 bytes.
    QCOMPARE(QByteArray(out, 4), QByteArray("a\xA3\xBF"
                                            "b"));
    // The flag is cleared when every character has a form.
    used = 1;
    // A length of 1 passes just the a, which needs no default character.
    QCOMPARE(rt::WideCharToMultiByte(rt::CP_ACP, 0, src.data(), 1, out, 8, nullptr, &used), 1);
    QCOMPARE(used, 0);
}

// roundTrip is false where a character was replaced, since the question mark cannot be turned back
// into it.
void CodePageTest::conveniences_data() {
    QTest::addColumn<QByteArray>("utf8");
    QTest::addColumn<QByteArray>("ansi");
    QTest::addColumn<bool>("roundTrip");
    QTest::newRow("系统信息") << QByteArray("系统信息") << QByteArray::fromHex("CFB5CDB3D0C5CFA2") << true;
    QTest::newRow("ASCII") << QByteArray("a=1\r\n") << QByteArray("a=1\r\n") << true;
    QTest::newRow("full-width digits") << QByteArray("１２") << QByteArray::fromHex("A3B1A3B2") << true;
    QTest::newRow("no GBK form") << QByteArray(
                                        "a\xF0\x9F\x98\x80"
                                        "b")
                                 << QByteArray("a?b") << false;
    // FF cannot occur in UTF-8. It decodes to U+FFFD, which has no GBK form either and so ends as
    // one question mark.
    QTest::newRow("bad UTF-8") << QByteArray(
                                      "a\xFF"
                                      "b")
                               << QByteArray("a?b") << false;
}

void CodePageTest::conveniences() {
    QFETCH(QByteArray, utf8);
    QFETCH(QByteArray, ansi);
    QFETCH(bool, roundTrip);
    QCOMPARE(ToQ(rt::Utf8ToAnsi(utf8.toStdString())), ansi);
    QCOMPARE(ToQ(rt::Ansi(utf8.toStdString()).view()), ansi);
    // The third way to the same bytes goes through Qt's own UTF-8 decoder, which must agree with
    // the runtime's on the malformed row too.
    QCOMPARE(ToQ(rt::Utf16ToAnsi(U16(QString::fromUtf8(utf8)))), ansi);
    if (roundTrip) {
        QCOMPARE(ToQ(rt::AnsiToUtf8(ansi.toStdString())), utf8);
        QCOMPARE(ToQ(rt::AnsiToUtf16(ansi.toStdString())), QString::fromUtf8(utf8));
    }
}

// Megabytes of text pass through the size-query scratch buffer and the
// growing buffers many times over; a bad byte sits in the middle.
void CodePageTest::largeInputAcrossChunks() {
    // 1,200,000 bytes of pairs, the broken 81 20, 300,000 bytes of ASCII lines and the euro byte:
    // 1,500,003 in all, giving 900,003 units.
    const QByteArray ansi = QByteArray::fromHex("B4FAC2EB").repeated(300000) + QByteArray::fromHex("8120") +
                            QByteArray("a=1;\r\n").repeated(50000) + QByteArray::fromHex("80");
    // Written out independently of the converters: 81 becomes EF BF BD with the space kept, and
    // the euro sign takes three bytes.
    const QByteArray utf8 = QByteArray::fromHex("E4BBA3E7A081").repeated(300000) + QByteArray::fromHex("EFBFBD20") +
                            QByteArray("a=1;\r\n").repeated(50000) + QByteArray::fromHex("E282AC");
    const std::u16string wide = rt::AnsiToUtf16(ansi.toStdString());
    QCOMPARE(rt::MultiByteToWideChar(rt::CP_ACP, 0, ansi.constData(), ansi.size(), nullptr, 0),
             static_cast<int>(wide.size()));
    QCOMPARE(rt::WideCharToMultiByte(rt::CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr,
                                     nullptr),
             utf8.size());
    QCOMPARE(ToQ(rt::AnsiToUtf8(ansi.toStdString())), utf8);
    // Back to ANSI, the replacement character having no GBK form.
    QByteArray back = ansi;
    // The 300,000 repeats take four bytes each, so offset 1,200,000 is the broken lead byte. Its
    // replacement is one byte as well, so the size and all that follows stay the same.
    back[300000 * 4] = '?';
    QCOMPARE(rt::WideCharToMultiByte(rt::CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr,
                                     nullptr),
             back.size());
    QCOMPARE(ToQ(rt::Utf16ToAnsi(wide)), back);
}

// The size query counts and the conversion decodes without asking the
// converter each time; both must give exactly what the converter gives
// (the conveniences ask it), at every byte and every pair, whole or broken,
// also where a broken pair's second byte begins the next one. Each case ends
// in a line feed, which no pair takes, so the cases are decoded one after
// another in one text.
void CodePageTest::shortSequencesAsTheConverter() {
    std::string text;
    for (unsigned first = 0; first < 256; ++first) {
        for (unsigned second = 0; second < 256; ++second) {
            // Without the line feed a lead byte ending one case would pair with the first byte of
            // the next and blur the two.
            text += {static_cast<char>(first), static_cast<char>(second), '\n'};
            // Third bytes matter just after the 126 lead bytes 81 to FE, where a case can hold a
            // pair and a rest, or a broken pair and what follows: 81 7F 41 gives U+FFFD, 7F and A.
            // The whole text comes to 33,227,264 bytes, well within an int.
            if (first < 0x81 || first == 0xFF) continue;
            for (unsigned third = 0; third < 256; ++third)
                text += {static_cast<char>(first), static_cast<char>(second), static_cast<char>(third), '\n'};
        }
        // The single byte comes last; for a lead byte this is the case of a line feed straight
        // after it.
        text += {static_cast<char>(first), '\n'};
    }
    const std::u16string expected = rt::AnsiToUtf16(text);
    const auto length = static_cast<int>(text.size());
    const int n = rt::MultiByteToWideChar(rt::CP_ACP, 0, text.data(), length, nullptr, 0);
    // Must come before std::mismatch below, which is given no end for the second range and would
    // read past a shorter one; a failed QCOMPARE leaves the function.
    QCOMPARE(n, static_cast<int>(expected.size()));
    std::u16string units(static_cast<std::size_t>(n), u'\0');
    QCOMPARE(rt::MultiByteToWideChar(rt::CP_ACP, 0, text.data(), length, units.data(), n), n);
    const auto differ = std::mismatch(units.begin(), units.end(), expected.begin());
    // Names the first differing unit, as printing texts of this size would be no help.
    QVERIFY2(differ.first == units.end(), qPrintable(QString("unit %1").arg(differ.first - units.begin())));
}

// Every unit alone, and each surrogate before and after every unit, encoded
// as UTF-8 would have it, an unpaired surrogate as U+FFFD; counted as written.
void CodePageTest::everyUnitToUtf8() {
    // QCOMPARE cannot be used inside a lambda that returns a value, so a wrong count comes back as
    // a text that matches no expected encoding and fails the check below.
    const auto encoded = [](const std::u16string& units) {
        const auto count = static_cast<int>(units.size());
        const int bytes = rt::WideCharToMultiByte(rt::CP_UTF8, 0, units.data(), count, nullptr, 0, nullptr, nullptr);
        std::string utf8(static_cast<std::size_t>(bytes), '\0');
        const int written =
            rt::WideCharToMultiByte(rt::CP_UTF8, 0, units.data(), count, utf8.data(), bytes, nullptr, nullptr);
        return written == bytes ? QByteArray::fromStdString(utf8) : QByteArray("size query disagrees");
    };
    // Lets Qt encode whole characters but settles surrogates itself, so the expected bytes do not
    // depend on how Qt treats an unpaired one.
    const auto expected = [](const std::u16string& units) {
        QByteArray utf8;
        for (std::size_t i = 0; i < units.size(); ++i) {
            const bool pair =
                QChar::isHighSurrogate(units[i]) && i + 1 < units.size() && QChar::isLowSurrogate(units[i + 1]);
            if (pair) {
                utf8 += QString(reinterpret_cast<const QChar*>(&units[i]), 2).toUtf8();
                // Steps over the low half, which was encoded with the high one and would otherwise
                // be taken for unpaired.
                ++i;
            } else if (QChar::isSurrogate(units[i])) {
                utf8 += QByteArray::fromHex("EFBFBD");
            } else {
                utf8 += QString(QChar(units[i])).toUtf8();
            }
        }
        return utf8;
    };
    // The counter is wider than a unit because a char16_t would wrap from FFFF to 0 and the loop
    // would never end.
    for (char32_t unit = 1; unit <= 0xFFFF; ++unit) {
        // The a behind the unit keeps a high surrogate unpaired and shows that the next character
        // survives.
        std::vector<std::u16string> cases{{static_cast<char16_t>(unit), u'a'}};
        // Multiples of 61 keep the run short: 1074 units get eight further cases each. Surrogates
        // are among them, so real pairs occur too: D800 before DC2C is one character, while the
        // other order is two unpaired halves.
        if (unit % 61 == 0) {
            // The first and last high surrogate and the first and last low one, where a range
            // check would go wrong first.
            for (const char16_t surrogate : {u'\xD800', u'\xDBFF', u'\xDC00', u'\xDFFF'}) {
                cases.push_back({surrogate, static_cast<char16_t>(unit)});
                cases.push_back({static_cast<char16_t>(unit), surrogate});
            }
        }
        for (const std::u16string& units : cases)
            QVERIFY2(encoded(units) == expected(units), qPrintable(QString::number(unit, 16)));
    }
}

// Runs the tests without creating an application object, which plain conversions do not need.
QTEST_APPLESS_MAIN(CodePageTest)
#include "codepage_test.moc"
