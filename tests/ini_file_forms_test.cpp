// Index files as other Windows tools leave them: lines ended by a lone CR.
// The store must read them as the Windows profile functions do and write
// into them without touching what it was not asked to change.
#include <QTest>

#include <string>

#include "runtime/codepage.hpp"
#include "runtime/files.hpp"
#include "runtime/ini.hpp"
#include "runtime/ini_cache.hpp"
#include "support/index_folder.hpp"

using rt::Text;
using testsupport::B;
using testsupport::G;
using testsupport::T;

class IniFileFormsTest : public QObject, testsupport::IndexFolder {
    Q_OBJECT

    QList<QByteArray> Everything() const {
        QList<QByteArray> seen;
        for (const Text& name : rt::ListIniSections(IndexPath())) {
            seen.append(B(name));
            for (const char* key : {"代码名称", "代码分类", "当前编号", "k", "k2", "n"})
                seen.append(B(rt::ReadIniValue(IndexPath(), name, T(key))));
        }
        return seen;
    }
    // After a write the store's copy must answer as a fresh parse does.
    void ExpectCopyMatchesDisk() const {
        const QList<QByteArray> cached = Everything();
        rt::ForgetAllCachedIniFiles();
        QCOMPARE(cached, Everything());
    }
    bool Apply(const QByteArray& section, const QByteArray& key, const QByteArray& value) const {
        return key.isEmpty() ? rt::WriteIniValue(IndexPath(), T(section))
                             : rt::WriteIniValue(IndexPath(), T(section), T(key), T(value));
    }

private slots:
    void init() { QVERIFY(Reset()); }

    void readsEveryLineEnd_data();
    void readsEveryLineEnd();
    void writesKeepLineEnds_data();
    void writesKeepLineEnds();
};

void IniFileFormsTest::readsEveryLineEnd_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QByteArrayList>("sections");
    QTest::addColumn<QByteArray>("section");
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("CR alone") << QByteArray("[s]\rk=v\r") << QByteArrayList{"s"} << QByteArray("s") << QByteArray("k")
                              << QByteArray("v");
    QTest::newRow("CR alone between headers") << QByteArray("[a]\r[b]\rk=v\r") << QByteArrayList{"a", "b"}
                                              << QByteArray("b") << QByteArray("k") << QByteArray("v");
    QTest::newRow("CR CR LF after a value") << QByteArray("[s]\r\nk=v\r\r\nk2=w\r\n") << QByteArrayList{"s"}
                                            << QByteArray("s") << QByteArray("k") << QByteArray("v");
    QTest::newRow("CR, LF and CR LF mixed") << G("[a]\rk=1\n[节]\r\nk=二\r[c]\nk=3") << QByteArrayList{"a", G("节"), "c"}
                                            << G("节") << QByteArray("k") << G("二");
    QTest::newRow("CR inside a line ends it") << QByteArray("[s]\r\nk=a\rk2=b\r\n") << QByteArrayList{"s"}
                                              << QByteArray("s") << QByteArray("k2") << QByteArray("b");
}

void IniFileFormsTest::readsEveryLineEnd() {
    QFETCH(QByteArray, file);
    QFETCH(QByteArrayList, sections);
    QFETCH(QByteArray, section);
    QFETCH(QByteArray, key);
    QFETCH(QByteArray, expected);
    Put(file.toStdString());
    QCOMPARE(Listing(), sections);
    QCOMPARE(B(rt::ReadIniValue(IndexPath(), T(section), T(key))), expected);
}

void IniFileFormsTest::writesKeepLineEnds_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QByteArray>("section");
    QTest::addColumn<QByteArray>("key");  // empty: delete the section
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("value replaced, CR kept") << QByteArray("[s]\rk=v\r[t]\rk=1\r") << QByteArray("s") << QByteArray("k")
                                             << QByteArray("w") << QByteArray("[s]\rk=w\r[t]\rk=1\r");
    QTest::newRow("new key after a CR line") << QByteArray("[s]\rk=v\r[t]\rk=1\r") << QByteArray("s") << QByteArray("n")
                                             << QByteArray("2") << QByteArray("[s]\rk=v\rn=2\r\n[t]\rk=1\r");
    QTest::newRow("new key after a last CR") << QByteArray("[s]\rk=v\r") << QByteArray("s") << QByteArray("n")
                                             << QByteArray("2") << QByteArray("[s]\rk=v\rn=2\r\n");
    QTest::newRow("new section after a last CR") << QByteArray("[s]\rk=v\r") << QByteArray("t") << QByteArray("k")
                                                 << QByteArray("1") << QByteArray("[s]\rk=v\r[t]\r\nk=1\r\n");
    QTest::newRow("section deleted between CR lines") << QByteArray("[a]\rk=1\r[b]\rk=2\r") << QByteArray("a")
                                                      << QByteArray() << QByteArray() << QByteArray("[b]\rk=2\r");
    QTest::newRow("value before CR CR LF replaced") << QByteArray("[s]\r\nk=v\r\r\nk2=w\r\n") << QByteArray("s")
                                                    << QByteArray("k") << QByteArray("x")
                                                    << QByteArray("[s]\r\nk=x\r\r\nk2=w\r\n");
}

void IniFileFormsTest::writesKeepLineEnds() {
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, section);
    QFETCH(QByteArray, key);
    QFETCH(QByteArray, value);
    QFETCH(QByteArray, expected);
    Put(file.toStdString());
    QVERIFY(!Listing().isEmpty());  // the store holds its copy before the write
    QVERIFY(Apply(section, key, value));
    QCOMPARE(QByteArray::fromStdString(OnDisk()), expected);
    if (!key.isEmpty()) QCOMPARE(B(rt::ReadIniValue(IndexPath(), T(section), T(key))), value);
    ExpectCopyMatchesDisk();
}

QTEST_GUILESS_MAIN(IniFileFormsTest)
#include "ini_file_forms_test.moc"
