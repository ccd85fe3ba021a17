// Texts and byte blocks: the integer conversions identifiers rely on, the
// title and content search, and the byte-block helpers of the viewer path.
#include <QTest>

#include <climits>
#include <random>

#include "runtime/text.hpp"

using rt::ByteBlock;
using rt::Text;

namespace {

// Checks texts and byte blocks byte for byte under Qt Test. A slot ending in _data fills a table,
// and the slot of the same name without that ending then runs once per row, fetching its columns
// by name. Byte rows are QByteArrays, given an explicit length where a zero byte is content, and
// become std::string with those zeros kept. The remaining slots produce their own input, and one
// of them holds the search against a slow walk defined here. The slots share no state, so each can
// run alone.
std::string Bytes(const QByteArray& bytes) { return bytes.toStdString(); }

// The plain definition of the search: try every character start from start on.
int FindByCharacterWalk(const std::string& text, const std::string& sought, int start) {
    // Positions count from 1, so start must be at least 1: a 0 would wrap to the largest size_t.
    // The sum in the condition copes with a sought text longer than the text, where subtracting
    // the sizes would wrap. For 81 47 47 and sought 47, i goes 0, 2 and the result is 3; the 47 at
    // index 1 is stepped over.
    for (std::size_t i = static_cast<std::size_t>(start - 1); i + sought.size() <= text.size();) {
        if (text.compare(i, sought.size(), sought) == 0) return static_cast<int>(i + 1);
        // The cast matters where char is signed: 81 would be negative and never reach 0x80. A lead
        // byte at the very end moves i one past the size, which the loop condition still catches.
        i += static_cast<unsigned char>(text[i]) >= 0x80 ? 2 : 1;
    }
    return -1;
}

}  // namespace

class TextTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test finds these through the meta-object and runs them in this order. A _data slot must
    // keep its partner's name exactly, or the partner runs without its table and QFETCH finds no
    // column.
    void textIsCutAtFirstZero_data();
    void textIsCutAtFirstZero();
    void zeroFoundAtEveryLengthAndPlace();
    void copiesMovesAndJoins_data();
    void copiesMovesAndJoins();
    void toInteger_data();
    void toInteger();
    void toTextRoundTrip_data();
    void toTextRoundTrip();
    void findInText_data();
    void findInText();
    void findInLongDoubleByteText_data();
    void findInLongDoubleByteText();
    void findInTextAgreesWithCharacterWalk();
    void leftText_data();
    void leftText();
    void findInBytes_data();
    void findInBytes();
    void byteBlockHelpers();
};

void TextTest::textIsCutAtFirstZero_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("no zero") << QByteArray("a=1") << QByteArray("a=1");
    // The length 3 is needed: without it QByteArray would itself stop at the zero, and the row
    // would no longer test the cut.
    QTest::newRow("zero inside") << QByteArray("A\0B", 3) << QByteArray("A");
    QTest::newRow("zero first") << QByteArray("\0AB", 3) << QByteArray();
    QTest::newRow("empty") << QByteArray() << QByteArray();
    // Texts longer than the ones kept inside the object.
    QTest::newRow("long, zero inside") << QByteArray(45, 'x') + QByteArray("\0yz", 3) << QByteArray(45, 'x');
    // 66 bytes go in and 5 come out, so the size has to follow the cut and not the input.
    QTest::newRow("long, cut short by a zero")
        << QByteArray(5, 'x') + QByteArray("\0", 1) + QByteArray(60, 'y') << QByteArray(5, 'x');
}

void TextTest::textIsCutAtFirstZero() {
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, text);
    const Text expected(Bytes(text));
    QCOMPARE(Text(std::string_view(bytes.constData(), bytes.size())), expected);
    QCOMPARE(Text(Bytes(bytes)), expected);  // the moving constructor
    // The named block takes the path that must leave its source intact; the temporary two lines
    // below takes the one that may reuse its storage. Both have to give the same text.
    const ByteBlock block(Bytes(bytes));
    QCOMPARE(rt::ToText(block), expected);
    QCOMPARE(rt::ToText(ByteBlock(Bytes(bytes))), expected);  // a block given up, cut in place
    QCOMPARE(rt::ToBytes(expected).bytes(), Bytes(text));
    QCOMPARE(rt::GetTextLength(expected), text.size());
}

// The zero is looked for a word at a time: every length up to past the
// word-wise sizes, with the zero at every place, and with none.
void TextTest::zeroFoundAtEveryLengthAndPlace() {
    // These values are the hard ones for zero tests done by arithmetic on a whole word: a borrow
    // out of a zero byte can make a neighbouring 01 look like zero, and 80 and FF already have the
    // high bit set that such tests look at.
    for (const char filler : {'\x01', 'a', '\x80', '\xFF'}) {
        for (std::size_t length = 0; length <= 72; ++length) {
            const std::string bytes(length, filler);
            QCOMPARE(Text(std::string_view(bytes)).size(), length);
            // Just one byte is zero, so the expected size is its index: with length 10 and the
            // zero at 7, the text has 7 bytes.
            for (std::size_t zero = 0; zero < length; ++zero) {
                std::string cut = bytes;
                cut[zero] = '\0';
                QCOMPARE(Text(std::string_view(cut)).size(), zero);
            }
        }
    }
}

// Short texts live inside the object and long ones in a string: every way
// of copying, moving and joining must give the same bytes on either side of
// that line, zero-terminated.
void TextTest::copiesMovesAndJoins_data() {
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("right");
    // The rows are worked out from the capacity so that they stay on its edge if it changes: 10 +
    // (small - 10) just fits, and 10 + (small - 9) is one byte too many. The capacity must be at
    // least 10, or the right length turns negative and its cast to size_t becomes enormous.
    const int small = static_cast<int>(Text::kSmallCapacity);
    QTest::newRow("both empty") << 0 << 0;
    QTest::newRow("small stays small") << 10 << small - 10;
    QTest::newRow("small becomes long") << 10 << small - 9;
    QTest::newRow("full small plus one") << small << 1;
    QTest::newRow("long plus nothing") << small + 1 << 0;
    QTest::newRow("long plus long") << 50 << 70;
}

void TextTest::copiesMovesAndJoins() {
    QFETCH(int, left);
    QFETCH(int, right);
    // Different letters on each side make a swapped or misplaced part show up in the comparison,
    // not only a wrong length.
    const std::string leftBytes(static_cast<std::size_t>(left), 'a');
    const std::string rightBytes(static_cast<std::size_t>(right), 'b');
    const Text leftText(leftBytes);
    const Text rightText(rightBytes);
    // Equal to a text made straight from the bytes, whatever the text held
    // before, and unequal to one that differs in its last byte.
    const auto same = [](const Text& text, const std::string& bytes) {
        // The changed byte is 'c', which neither side uses, so the two are sure to differ while
        // their lengths agree. An empty string has no last byte to change, so the inequality is
        // left out for it.
        std::string other = bytes;
        if (!other.empty()) other.back() = 'c';
        return text.view() == bytes && text.size() == bytes.size() && text.c_str()[bytes.size()] == '\0' &&
               text == Text(bytes) && (bytes.empty() || !(text == Text(other)));
    };

    Text joined = leftText;
    joined += rightText;
    QVERIFY(same(joined, leftBytes + rightBytes));
    QVERIFY(same(leftText + rightText, leftBytes + rightBytes));
    // Source and target are one object here, so growing must not lose the bytes still to be
    // copied. With left at the full small capacity, the doubling also crosses from inside the
    // object to the string.
    Text doubled = leftText;
    doubled += doubled;  // a text joined to itself
    QVERIFY(same(doubled, leftBytes + leftBytes));

    Text copy(joined);
    QVERIFY(same(copy, leftBytes + rightBytes));
    Text moved(std::move(copy));
    QVERIFY(same(moved, leftBytes + rightBytes));
    Text assigned(rightBytes);
    assigned = leftText;  // over a text of the other size
    QVERIFY(same(assigned, leftBytes));
    assigned = joined;
    QVERIFY(same(assigned, leftBytes + rightBytes));
    assigned = Text(rightBytes);
    QVERIFY(same(assigned, rightBytes));
    // An assignment that let go of its old bytes before reading the source would lose them here.
    Text& self = assigned;
    assigned = self;
    QVERIFY(same(assigned, rightBytes));
    QVERIFY(same(Text(std::string(leftBytes)), leftBytes));                         // taken over from a string
    QVERIFY(same(Text(leftBytes + std::string(1, '\0') + rightBytes), leftBytes));  // cut at a zero byte
    Text shrunk(leftBytes + rightBytes);
    shrunk = Text(rightBytes);  // shorter, in the same object
    QVERIFY(same(shrunk, rightBytes));
    Text movedFrom(leftBytes);
    Text taker(std::move(movedFrom));
    QVERIFY(same(taker, leftBytes));
    // Two states are accepted after the move: empty and equal to a fresh text, or still holding
    // all the old bytes. Anything between, such as a size without its bytes, fails.
    QVERIFY(movedFrom.empty() ? movedFrom == Text() : same(movedFrom, leftBytes));  // a long one is taken over
    // A moved-from text must still accept a new value, whichever of the two states it was left in.
    movedFrom = Text(rightBytes);
    QVERIFY(same(movedFrom, rightBytes));
    // The left text is a prefix of the joined one, and a proper prefix sorts first. With nothing
    // on the right the two are equal, so less-than must be false.
    QCOMPARE(leftText < joined, !rightBytes.empty());
}

void TextTest::toInteger_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("value");
    QTest::newRow("empty") << QByteArray() << 0;
    QTest::newRow("plain") << QByteArray("42") << 42;
    QTest::newRow("blanks before") << QByteArray(" \t\r\n\v\f17") << 17;
    QTest::newRow("plus") << QByteArray("+5") << 5;
    QTest::newRow("minus") << QByteArray("-5") << -5;
    // Blanks are skipped before the sign only; after it a digit must follow at once, or the result
    // is 0.
    QTest::newRow("blank after sign stops") << QByteArray("- 5") << 0;
    QTest::newRow("two signs") << QByteArray("+-5") << 0;
    QTest::newRow("digits then garbage") << QByteArray("12ab34") << 12;
    QTest::newRow("no digits") << QByteArray("abc") << 0;
    QTest::newRow("sign alone") << QByteArray("-") << 0;
    QTest::newRow("leading zeros") << QByteArray("007") << 7;
    QTest::newRow("max") << QByteArray("2147483647") << INT_MAX;
    QTest::newRow("min") << QByteArray("-2147483648") << INT_MIN;
    // Overflow keeps the low 32 bits and reads them as signed, with no clamping: 2147483648 is
    // 80000000 in hex, which is INT_MIN.
    QTest::newRow("max plus one wraps") << QByteArray("2147483648") << INT_MIN;
    QTest::newRow("low 32 bits kept") << QByteArray("4294967297") << 1;
    QTest::newRow("negative wraps") << QByteArray("-4294967297") << -1;
    // This exceeds 64 bits as well, so the wrapping has to hold while digits are still being
    // added. The low 32 bits are 4E3F0AD2 in hex, which is 1312754386.
    QTest::newRow("very long") << QByteArray("123456789012345678901234567890") << 1312754386;
    // In GBK a full-width digit or sign is A3 followed by the ASCII code plus 80: B1 gives 31, the
    // digit 1. The three pairs read 1, 2, 9.
    QTest::newRow("full-width digits") << QByteArray("\xA3\xB1\xA3\xB2\xA3\xB9") << 129;
    // The literal is split because a hex escape takes in every hex digit after it: "\xB12" would
    // be one escape, not a byte and a 2. The rows below are split for the same reason.
    QTest::newRow("full-width and ASCII mixed") << QByteArray(
                                                       "\xA3\xB1"
                                                       "2")
                                                << 12;
    QTest::newRow("full-width minus") << QByteArray("\xA3\xAD\xA3\xB3") << -3;
    QTest::newRow("full-width plus") << QByteArray(
                                            "\xA3\xAB"
                                            "8")
                                     << 8;
    QTest::newRow("full-width space") << QByteArray(
                                             "\xA1\xA1 \xA1\xA1"
                                             "9")
                                      << 9;
    // B4 FA is neither blank, sign nor digit, so reading ends before the 1 and no digit has been
    // seen.
    QTest::newRow("other double-byte stops") << QByteArray(
                                                    "\xB4\xFA"
                                                    "1")
                                             << 0;
    // The A3 has no second byte, so it cannot form a digit; the 5 read before it stands.
    QTest::newRow("lone lead byte at end") << QByteArray("5\xA3") << 5;
}

void TextTest::toInteger() {
    QFETCH(QByteArray, text);
    QFETCH(int, value);
    QCOMPARE(rt::ToInteger(Text(Bytes(text))), value);
}

void TextTest::toTextRoundTrip_data() {
    QTest::addColumn<int>("value");
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("zero") << 0 << QByteArray("0");
    QTest::newRow("one") << 1 << QByteArray("1");
    QTest::newRow("minus one") << -1 << QByteArray("-1");
    QTest::newRow("max") << INT_MAX << QByteArray("2147483647");
    // INT_MIN has no positive counterpart in int, so a conversion that negates the value first
    // would overflow on this row.
    QTest::newRow("min") << INT_MIN << QByteArray("-2147483648");
}

void TextTest::toTextRoundTrip() {
    QFETCH(int, value);
    QFETCH(QByteArray, text);
    QCOMPARE(rt::ToText(value).bytes(), Bytes(text));
    QCOMPARE(rt::ToInteger(rt::ToText(value)), value);
}

void TextTest::findInText_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("sought");
    QTest::addColumn<int>("start");
    QTest::addColumn<bool>("ignoreCase");
    QTest::addColumn<int>("position");
    QTest::newRow("at start") << QByteArray("abc") << QByteArray("ab") << 1 << false << 1;
    QTest::newRow("inside") << QByteArray("xxabc") << QByteArray("abc") << 1 << false << 3;
    QTest::newRow("absent") << QByteArray("abc") << QByteArray("abd") << 1 << false << -1;
    QTest::newRow("longer than text") << QByteArray("ab") << QByteArray("abc") << 1 << false << -1;
    QTest::newRow("case-sensitive") << QByteArray("Abc") << QByteArray("abc") << 1 << false << -1;
    QTest::newRow("ignoring case") << QByteArray("xABC") << QByteArray("abc") << 1 << true << 2;
    // 丟 is 81 47, and 47 is G: the G inside it is no match.
    QTest::newRow("second byte is no match") << QByteArray("\x81\x47") << QByteArray("G") << 1 << false << -1;
    QTest::newRow("ASCII G after it") << QByteArray("\x81\x47G") << QByteArray("G") << 1 << false << 3;
    QTest::newRow("second byte, ignoring case") << QByteArray("\x81\x67") << QByteArray("G") << 1 << true << -1;
    // 67 and 47 are g and G as ASCII, but here they are second bytes of two different characters.
    // Folding byte by byte would wrongly make them equal.
    QTest::newRow("trail not folded") << QByteArray("\x81\x67") << QByteArray("\x81\x47") << 1 << true << -1;
    // Positions count bytes, not characters: one byte for a and two for B4 FA put the match at 4,
    // though it is the third character.
    QTest::newRow("double-byte sought") << QByteArray("a\xB4\xFA\xC2\xEB") << QByteArray("\xC2\xEB") << 1 << false << 4;
    // B4 FA C2 EB holds FA C2 across the two characters.
    QTest::newRow("straddling two characters")
        << QByteArray("\xB4\xFA\xC2\xEB") << QByteArray("\xFA\xC2") << 1 << false << -1;
    // The result is counted from the beginning of the text, not from start: the search begins at
    // the b and finds the second ab at 3.
    QTest::newRow("start skips first") << QByteArray("abab") << QByteArray("ab") << 2 << false << 3;
    QTest::newRow("start on match") << QByteArray("abab") << QByteArray("ab") << 3 << false << 3;
    QTest::newRow("start below one") << QByteArray("abab") << QByteArray("ab") << 0 << false << 1;
    QTest::newRow("start beyond text") << QByteArray("abab") << QByteArray("b") << 6 << false << -1;
    // An empty sought text matches at once, so start itself comes back.
    QTest::newRow("empty sought") << QByteArray("abc") << QByteArray() << 2 << false << 2;
    QTest::newRow("empty text") << QByteArray() << QByteArray("a") << 1 << false << -1;
}

void TextTest::findInText() {
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, sought);
    QFETCH(int, start);
    QFETCH(bool, ignoreCase);
    QFETCH(int, position);
    QCOMPARE(rt::FindInText(Text(Bytes(text)), Text(Bytes(sought)), start, ignoreCase), position);
}

// Long texts of double-byte characters whose bytes hold the sought bytes
// everywhere off the character boundaries; only the copy appended after them
// counts. The periodic row makes overlapping false matches, which drive the
// search off its fast path.
void TextTest::findInLongDoubleByteText_data() {
    QTest::addColumn<QByteArray>("unit");
    QTest::addColumn<QByteArray>("sought");
    QTest::newRow("letter as second byte") << QByteArray("\x81\x47") << QByteArray("G");
    QTest::newRow("two bytes across characters") << QByteArray("\xB4\xFA\xC2\xEB") << QByteArray("\xFA\xC2");
    // The sought bytes match at every second byte of the body until its end, each match
    // overlapping the next, and none of them begins a character.
    QTest::newRow("periodic pattern") << QByteArray("\xB0\x41") << QByteArray("\x41\xB0\x41\xB0\x41\xB0\x41");
}

void TextTest::findInLongDoubleByteText() {
    QFETCH(QByteArray, unit);
    QFETCH(QByteArray, sought);
    // That makes 400000 or 800000 bytes with a false match in every unit, so a search that walked
    // back to the beginning for each one would become very slow.
    const QByteArray body = unit.repeated(200000);
    const Text soughtText(Bytes(sought));
    QCOMPARE(rt::FindInText(Text(Bytes(body)), soughtText), -1);
    // The body ends on a character boundary, so the appended copy begins a character and counts.
    // For a two-byte unit it is found at 400001.
    QCOMPARE(rt::FindInText(Text(Bytes(body + sought)), soughtText), body.size() + 1);
}

// Random texts over a few bytes that make lead bytes, letter-like second
// bytes and long periodic runs, so every path of the search is taken.
void TextTest::findInTextAgreesWithCharacterWalk() {
    // The fixed seed gives the same texts on every run, since the standard fixes this generator's
    // output, so a failure can be repeated.
    std::mt19937 random(20240601);
    const char alphabet[] = {'\x81', 'G', '\xB0', 'a'};
    const auto randomBytes = [&](std::size_t length) {
        std::string bytes;
        for (std::size_t i = 0; i < length; ++i) bytes += alphabet[random() % sizeof alphabet];
        return bytes;
    };
    for (int round = 0; round < 20000; ++round) {
        const std::string text = randomBytes(random() % 300);
        // At least one byte is sought, and start below is 1 to 4, as the walk requires. Start may
        // land on a second byte or beyond a short text; the walk treats it as a character start or
        // returns -1, and the search must agree.
        const std::string sought = randomBytes(1 + random() % 6);
        const int start = 1 + static_cast<int>(random() % 4);
        const int expected = FindByCharacterWalk(text, sought, start);
        const int found = rt::FindInText(Text(text), Text(sought), start);
        // The first disagreement ends the slot. The bytes are reported in hex because many of them
        // are not printable.
        if (found != expected)
            QFAIL(
                qPrintable(QString("text %1, sought %2, start %3: %4 instead of %5")
                               .arg(QByteArray::fromStdString(text).toHex(), QByteArray::fromStdString(sought).toHex())
                               .arg(start)
                               .arg(found)
                               .arg(expected)));
    }
}

void TextTest::leftText_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("count");
    QTest::addColumn<QByteArray>("left");
    QTest::newRow("part") << QByteArray("abc") << 2 << QByteArray("ab");
    QTest::newRow("whole") << QByteArray("abc") << 3 << QByteArray("abc");
    QTest::newRow("more than length") << QByteArray("abc") << 10 << QByteArray("abc");
    QTest::newRow("zero") << QByteArray("abc") << 0 << QByteArray();
    QTest::newRow("negative") << QByteArray("abc") << -1 << QByteArray();
    // The count is in bytes and may split a character: the lone C2 is kept, neither dropped nor
    // completed with its EB.
    QTest::newRow("ends on lead byte") << QByteArray("\xB4\xFA\xC2\xEB") << 3 << QByteArray("\xB4\xFA\xC2");
}

void TextTest::leftText() {
    QFETCH(QByteArray, text);
    QFETCH(int, count);
    QFETCH(QByteArray, left);
    QCOMPARE(rt::LeftText(Text(Bytes(text)), count).bytes(), Bytes(left));
    // Texts and blocks share these rows, which works only while no row holds a zero byte: a text
    // would end there and a block would not.
    const ByteBlock block(Bytes(text));
    QCOMPARE(rt::LeftBytes(block, count).bytes(), Bytes(left));
    QCOMPARE(rt::LeftBytes(ByteBlock(Bytes(text)), count).bytes(), Bytes(left));  // given up, cut in place
}

void TextTest::findInBytes_data() {
    QTest::addColumn<QByteArray>("block");
    QTest::addColumn<QByteArray>("pattern");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("position");
    const QByteArray zero(1, '\0');
    QTest::newRow("zero byte") << QByteArray("\xE4\xBB\xA3\0", 4) << zero << 1 << 4;
    QTest::newRow("zero first") << QByteArray("\0a", 2) << zero << 1 << 1;
    QTest::newRow("no zero") << QByteArray("abc") << zero << 1 << -1;
    QTest::newRow("empty block") << QByteArray() << zero << 1 << -1;
    QTest::newRow("block shorter than pattern") << QByteArray("ab") << QByteArray("abc") << 1 << -1;
    // The same bytes give -1 in the text search. A block has no characters, so each byte offset
    // can begin a match.
    QTest::newRow("on second byte too") << QByteArray("\x81\x47") << QByteArray("G") << 1 << 2;
    // Zeros do not end a block, so the search goes on past them.
    QTest::newRow("after zero bytes") << QByteArray("\0\0ab", 4) << QByteArray("ab") << 1 << 3;
    QTest::newRow("from start") << QByteArray("abab") << QByteArray("ab") << 2 << 3;
    QTest::newRow("start beyond block") << QByteArray("abab") << QByteArray("b") << 6 << -1;
}

void TextTest::findInBytes() {
    QFETCH(QByteArray, block);
    QFETCH(QByteArray, pattern);
    QFETCH(int, start);
    QFETCH(int, position);
    QCOMPARE(rt::FindInBytes(ByteBlock(Bytes(block)), ByteBlock(Bytes(pattern)), start), position);
}

void TextTest::byteBlockHelpers() {
    QCOMPARE(rt::MakeZeroBytes(3).bytes(), std::string(3, '\0'));
    QVERIFY(rt::MakeZeroBytes(0).empty());
    // A negative count gives an empty block; turned into an unsigned size it would ask for a huge
    // one.
    QVERIFY(rt::MakeZeroBytes(-2).empty());
    QCOMPARE(rt::GetByteBlockLength(ByteBlock(std::string("a\0b", 3))), 3);
    QCOMPARE(rt::GetByteBlockLength(ByteBlock()), 0);
    QCOMPARE(rt::ToText(ByteBlock()), Text());
    // Zero bytes are content in a block; a prefix keeps them.
    QCOMPARE(rt::LeftBytes(ByteBlock(std::string("a\0b", 3)), 2).bytes(), std::string("a\0", 2));
    QCOMPARE(Text("ab") + Text("\xB4\xFA"), Text("ab\xB4\xFA"));
}

// No application object is created, so a slot added here cannot rely on one. The moc include below
// must stay, because a Q_OBJECT class defined in a .cpp file needs its generated code in the same
// file.
QTEST_APPLESS_MAIN(TextTest)
#include "text_test.moc"
