// The skin pictures carried in the program decode to their sizes and looks;
// damaged or foreign data give an error, not a crash or a grey picture.
#include <QTest>

#include <cstring>
#include <string>

#include "runtime/ui/embedded.hpp"
#include "runtime/ui/jpeg_picture.hpp"

namespace {

// Finds a carried file by exact name and returns a view of its data without copying it. An unknown
// name gives an empty span, which the caller has to check.
std::span<const unsigned char> EmbeddedBytes(const char* name) {
    // An entry may have no name. It is passed over before strcmp, which must not be given a null
    // pointer.
    for (const rt::EmbeddedFile& file : rt::EmbeddedFiles())
        if (file.name != nullptr && std::strcmp(file.name, name) == 0) return {file.data, file.size};
    return {};
}

// Only borrows the bytes, so the string has to live as long as the span is in use.
std::span<const unsigned char> AsBytes(const std::string& bytes) {
    return {reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()};
}

}  // namespace

class JpegTest : public QObject {
    Q_OBJECT

private slots:
    void skinsDecodeToTheirSizeAndLook_data() {
        // QTest runs the test of the same name once for each row. The values in a row must follow
        // the order and the types of these columns.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QPoint>("probe");
        QTest::addColumn<QColor>("colour");
        // A probe pixel each, away from edges where the lossy coding blurs.
        QTest::newRow("button normal") << "skin_button_normal.jpg" << QSize(138, 31) << QPoint(60, 2)
                                       << QColor(107, 107, 107);
        QTest::newRow("button hover") << "skin_button_hover.jpg" << QSize(138, 31) << QPoint(60, 29)
                                      << QColor(91, 91, 91);
        QTest::newRow("button disabled") << "skin_button_disabled.jpg" << QSize(138, 31) << QPoint(60, 15)
                                         << QColor(210, 210, 210);
        // The green and the red level differ widely here, so a decoder that swapped or dropped a
        // colour channel would fail, which the grey buttons cannot show.
        QTest::newRow("banner") << "skin_banner.jpg" << QSize(696, 69) << QPoint(600, 30) << QColor(140, 196, 0);
        QTest::newRow("banner left") << "skin_banner_left.jpg" << QSize(2, 69) << QPoint(1, 30)
                                     << QColor(176, 202, 129);
        QTest::newRow("banner right") << "skin_banner_right.jpg" << QSize(2, 69) << QPoint(1, 30)
                                      << QColor(138, 191, 15);
        // The two grooves have width and height exchanged. Each probe lies on the dark middle
        // line: row 1 of 3 here, column 1 of 3 in the next.
        QTest::newRow("groove h") << "skin_groove_h.jpg" << QSize(10, 3) << QPoint(5, 1) << QColor(31, 31, 31);
        QTest::newRow("groove v") << "skin_groove_v.jpg" << QSize(3, 10) << QPoint(1, 5) << QColor(31, 31, 31);
    }
    void skinsDecodeToTheirSizeAndLook() {
        QFETCH(QString, name);
        QFETCH(QSize, size);
        QFETCH(QPoint, probe);
        QFETCH(QColor, colour);
        const auto bytes = EmbeddedBytes(name.toLatin1().constData());
        // Tells a picture missing from the program apart from one that fails to decode.
        QVERIFY2(!bytes.empty(), "carried inside the program");
        const rt::DecodedJpeg decoded = rt::DecodeJpeg(bytes);
        QVERIFY2(decoded.picture, decoded.error.c_str());
        QCOMPARE(decoded.picture->size(), size);
        // Three bytes per pixel and no alpha channel: the skins come out opaque.
        QCOMPARE(decoded.picture->format(), QImage::Format_RGB888);
        const QColor actual = decoded.picture->pixelColor(probe);
        // Each channel may be off by up to 6, since lossy decoding need not give the same value
        // everywhere. For the banner's 140, 196, 0 a red level from 134 to 146 passes.
        QVERIFY2(qAbs(actual.red() - colour.red()) <= 6 && qAbs(actual.green() - colour.green()) <= 6 &&
                     qAbs(actual.blue() - colour.blue()) <= 6,
                 qPrintable(actual.name()));
        // The buttons' transparent colour must not occur in any picture.
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x) QVERIFY(decoded.picture->pixel(x, y) != qRgb(255, 0, 255));
    }

    void damagedOrForeignDataGiveAnError_data() {
        // The damaged samples are cut from a real skin, so they begin as a genuine JPEG and only
        // fail further in.
        const auto banner = EmbeddedBytes("skin_banner.jpg");
        const std::string whole(reinterpret_cast<const char*>(banner.data()), banner.size());
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("empty") << QByteArray();
        // Half the file still holds a valid beginning. The decoder has to report the missing rest
        // instead of returning a partly filled picture.
        QTest::newRow("truncated in the data") << QByteArray::fromStdString(whole.substr(0, whole.size() / 2));
        QTest::newRow("header only") << QByteArray::fromStdString(whole.substr(0, 200));
        // The explicit length is needed because the bytes contain zeros: 8 of signature, 4 of
        // chunk length and 4 of chunk name make 16.
        QTest::newRow("png") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
        QTest::newRow("text") << QByteArray("not a picture at all");
        // These two bytes open every JPEG, so the data look right at first and then simply end.
        QTest::newRow("start marker alone") << QByteArray("\xff\xd8", 2);
    }
    void damagedOrForeignDataGiveAnError() {
        QFETCH(QByteArray, bytes);
        // The temporary string lives until the end of this statement, so the borrowed span stays
        // valid for the whole decoding call.
        const rt::DecodedJpeg decoded = rt::DecodeJpeg(AsBytes(bytes.toStdString()));
        // Failure has two sides: no picture, and a message saying why.
        QVERIFY(!decoded.picture);
        QVERIFY(!decoded.error.empty());
    }
};

// Decoding into a QImage needs no window system, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(JpegTest)
#include "look_jpeg_test.moc"
