// Code page 936 as Windows has it, over its whole table (tests/data,
// made by the script there): every byte sequence decodes to Windows'
// character and every such character encodes back to its bytes, through the
// Windows-shaped functions and the runtime's own conveniences alike.
#include <QFile>
#include <QTest>

#include <set>
#include <vector>

#include "runtime/codepage.hpp"

namespace {

struct Row {
    QByteArray bytes;      // the row's byte sequences, one after another
    std::u16string units;  // one unit for each of them
};

std::vector<unsigned> TrailBytes() {
    std::vector<unsigned> trails;
    for (unsigned trail = 0x40; trail <= 0xFE; ++trail)
        if (trail != 0x7F) trails.push_back(trail);
    return trails;
}

bool IsTrailByte(unsigned byte) { return byte >= 0x40 && byte <= 0xFE && byte != 0x7F; }

// Each line: a first byte, then four hex digits per unit. A lead byte's line
// lists its pairs in trail order; any other line single bytes from its own on.
std::vector<std::pair<QByteArray, Row>> ReadTable() {
    QFile file(VARNELO_SOURCE_DIR "/tests/data/cp936_table.txt");
    std::vector<std::pair<QByteArray, Row>> rows;
    if (!file.open(QIODevice::ReadOnly)) return rows;
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (line.isEmpty() || line.startsWith('#')) continue;
        const unsigned first = line.left(2).toUInt(nullptr, 16);
        const QByteArray digits = line.mid(3);
        Row row;
        for (qsizetype at = 0; at + 4 <= digits.size(); at += 4)
            row.units.push_back(static_cast<char16_t>(digits.mid(at, 4).toUInt(nullptr, 16)));
        const bool lead = first >= 0x81 && first <= 0xFE;
        const std::vector<unsigned> trails = TrailBytes();
        for (std::size_t i = 0; i < row.units.size(); ++i) {
            if (lead) {
                row.bytes.append(static_cast<char>(first));
                row.bytes.append(static_cast<char>(trails.at(i)));
            } else {
                row.bytes.append(static_cast<char>(first + i));
            }
        }
        rows.emplace_back(line.left(2), std::move(row));
    }
    return rows;
}

QString ToQ(std::u16string_view units) {
    return QString(reinterpret_cast<const QChar*>(units.data()), static_cast<qsizetype>(units.size()));
}

QByteArray ToQ(std::string_view bytes) { return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())); }

}  // namespace

class CodePageTableTest : public QObject {
    Q_OBJECT

private slots:
    void tableIsComplete() {
        std::size_t sequences = 0;
        for (const auto& [name, row] : ReadTable()) sequences += row.units.size();
        QCOMPARE(sequences, std::size_t(24070));
    }

    void everySequenceBothWays_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("units");
        for (const auto& [name, row] : ReadTable()) QTest::newRow(name.constData()) << row.bytes << ToQ(row.units);
    }
    void everySequenceBothWays() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, units);
        const auto length = static_cast<int>(bytes.size());
        const int n = rt::MultiByteToWideChar(rt::CP_ACP, 0, bytes.constData(), length, nullptr, 0);
        QCOMPARE(n, units.size());
        std::u16string wide(static_cast<std::size_t>(n), u'\0');
        QCOMPARE(rt::MultiByteToWideChar(rt::CP_ACP, 0, bytes.constData(), length, wide.data(), n), n);
        QCOMPARE(ToQ(wide), units);
        QCOMPARE(ToQ(rt::AnsiToUtf16(bytes.toStdString())), units);

        int usedDefault = 1;
        const int m = rt::WideCharToMultiByte(rt::CP_ACP, 0, wide.data(), n, nullptr, 0, nullptr, &usedDefault);
        QCOMPARE(m, length);
        QByteArray back(m, '\0');
        QCOMPARE(rt::WideCharToMultiByte(rt::CP_ACP, 0, wide.data(), n, back.data(), m, nullptr, &usedDefault), m);
        QCOMPARE(back, bytes);
        QCOMPARE(usedDefault, 0);
        QCOMPARE(ToQ(rt::Utf16ToAnsi(wide)), bytes);
        // File names go by way of UTF-8.
        QCOMPARE(ToQ(rt::Utf8ToAnsi(rt::AnsiToUtf8(bytes.toStdString()))), bytes);
    }

    // No best-fit guesses: a character that is no character of the table,
    // however like one it looks, is stored as "?".
    void everyOtherCharacterBecomesAQuestionMark() {
        std::set<char16_t> mapped;
        for (const auto& [name, row] : ReadTable()) mapped.insert(row.units.begin(), row.units.end());
        QCOMPARE(mapped.size(), std::size_t(24070));
        for (char32_t c = 0; c <= 0xFFFF; ++c) {
            const auto unit = static_cast<char16_t>(c);
            if ((c >= 0xD800 && c <= 0xDFFF) || mapped.count(unit) != 0) continue;
            char out[4] = {};
            int usedDefault = 0;
            const int m = rt::WideCharToMultiByte(rt::CP_ACP, 0, &unit, 1, out, sizeof out, nullptr, &usedDefault);
            if (m != 1 || out[0] != '?' || usedDefault != 1)
                QFAIL(
                    qPrintable(QString("U+%1 gave %2").arg(unsigned(c), 4, 16, QChar('0')).arg(ToQ({out, 4}).toHex())));
        }
    }

    // A lead byte that is not followed by a trail byte is one U+FFFD, and the
    // byte after it is read afresh.
    void leadBytesWithoutTrail() {
        for (unsigned lead = 0x81; lead <= 0xFE; ++lead) {
            const char alone[] = {static_cast<char>(lead)};
            char16_t unit = 0;
            QCOMPARE(rt::MultiByteToWideChar(rt::CP_ACP, 0, alone, 1, &unit, 1), 1);
            QCOMPARE(unit, u'\xFFFD');
            for (unsigned next = 0; next <= 0xFF; ++next) {
                if (IsTrailByte(next)) continue;
                const char pair[] = {static_cast<char>(lead), static_cast<char>(next)};
                const std::u16string units = rt::AnsiToUtf16({pair, 2});
                const char16_t nextUnit = next == 0xFF ? u'\xF8F5' : next == 0x80 ? u'\x20AC' : char16_t(next);
                if (units != std::u16string{u'\xFFFD', nextUnit})
                    QFAIL(qPrintable(QString("%1 %2 gave %3").arg(lead, 0, 16).arg(next, 0, 16).arg(ToQ(units))));
            }
        }
    }
};

QTEST_APPLESS_MAIN(CodePageTableTest)
#include "codepage_table_test.moc"
