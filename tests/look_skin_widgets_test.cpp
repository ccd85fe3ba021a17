// The skin components drawn for real: picture buttons, picture boxes and
// transparent labels, checked by the pixels they paint.
#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>

#include <memory>
#include <vector>

#include "runtime/codepage.hpp"
#include "runtime/routines.hpp"
#include "runtime/ui/events.hpp"
#include "runtime/ui/pic_box.hpp"
#include "runtime/ui/super_btn.hpp"
#include "runtime/ui/trans_label.hpp"

namespace {

// Keeps only the number of an event raised by a component; its arguments are dropped.
struct RaisedEvent {
    std::int32_t event;
};

QJsonObject ButtonBlock(const QString& caption) {
    // The three states differ in both plate and caption colour, so a test can tell them apart by
    // pixels: white captions at rest, grey level 192 under the pointer. The transparent colour is
    // one that no skin contains.
    return QJsonObject{{"version", 1},
                       {"caption", caption},
                       {"picOut", "skin_button_normal.jpg"},
                       {"picIn", "skin_button_hover.jpg"},
                       {"picDisabled", "skin_button_disabled.jpg"},
                       {"transColor", QJsonArray{255, 0, 255}},
                       {"fgOut", QJsonArray{255, 255, 255}},
                       {"fgIn", QJsonArray{192, 192, 192}},
                       {"fgFocus", QJsonArray{255, 255, 255}},
                       {"drawBorder", true},
                       {"drawFocus", false},
                       {"pressShift", true}};
}

// Builds the record a form would supply. An empty rectangle gives zero for all four numbers, and
// tests that pass one place the widget themselves afterwards.
rt::ComponentRecord Record(const QString& kind, QJsonObject block, QRect geometry) {
    rt::ComponentRecord record;
    record.kind = kind;
    record.properties = std::move(block);
    record.left = geometry.left();
    record.top = geometry.top();
    record.width = geometry.width();
    record.height = geometry.height();
    return record;
}

// The brightest red level in the area (the captions are lighter than any
// plate).
int Brightest(const QImage& image, const QRect& area) {
    // Red alone is enough because plates and captions are grey, with equal channels. The result is
    // 0 for an empty area.
    int brightest = 0;
    // QRect's bottom and right are the last pixels inside, hence the <= in both loops. An area of
    // 98 x 21 at 20, 5 covers x 20 to 117 and y 5 to 25.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) brightest = qMax(brightest, qRed(image.pixel(x, y)));
    return brightest;
}

// Counts exact matches only, so smoothed glyph edges between text and ground are left out.
int CountPixels(const QImage& image, const QRect& area, QColor colour) {
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) count += image.pixel(x, y) == colour.rgb();
    return count;
}

// The smallest rectangle holding every pixel whose green is above the
// level: where white text lies on a red ground.
QRect LightArea(const QImage& image, const QRect& area, int level = 200) {
    // Starts as a null rectangle, which joining ignores, so the first light pixel sets the bounds.
    // It is still empty at the end if there was none.
    QRect found;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (qGreen(image.pixel(x, y)) > level) found |= QRect(x, y, 1, 1);
    return found;
}

// Each channel has to be within the tolerance by itself; a large error in one is not evened out by
// the others.
bool Near(QColor actual, QColor expected, int tolerance) {
    return qAbs(actual.red() - expected.red()) <= tolerance && qAbs(actual.green() - expected.green()) <= tolerance &&
           qAbs(actual.blue() - expected.blue()) <= tolerance;
}

// Delivers the enter event directly instead of moving the real pointer, so the hover state does
// not depend on the desktop. The same point is given in widget, window and screen coordinates.
void SendEnter(QWidget* widget) {
    QEnterEvent enter(QPointF(10, 10), widget->mapTo(widget->window(), QPointF(10, 10)),
                      widget->mapToGlobal(QPointF(10, 10)));
    QApplication::sendEvent(widget, &enter);
}

// Counterpart of SendEnter; together they switch the hover look on and off.
void SendLeave(QWidget* widget) {
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(widget, &leave);
}

}  // namespace

class SkinWidgetsTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<QWidget> window_;
    // Filled by the handler that context() hands out and emptied by init(), so each test sees only
    // its own events.
    std::vector<RaisedEvent> raised_;

    // The handler captures this test object, notes the event and answers None. Every component
    // here gets its parent and its handler this way.
    rt::ComponentContext context(QWidget* parent) {
        return {parent, [this](std::int32_t event, const rt::EventArgs&) {
                    raised_.push_back({event});
                    return rt::Answer::None;
                }};
    }

    // Builds the skinned button on window_ and hands ownership to the caller. The test's local
    // variable is gone before cleanup() deletes the window.
    std::unique_ptr<rt::Component> makeButton() {
        // The record's top of 432 lies below the 120 pixel high test window, so the button is
        // moved to 8, 8 once it is built.
        rt::ComponentRecord record = Record("SuperBtn", ButtonBlock("保存代码"), {8, 432, 138, 31});
        record.tabStop = true;
        auto button = rt::MakeSuperBtn(record, context(window_.get()));
        button->widget()->setGeometry(8, 8, 138, 31);
        return button;
    }

    // Call it after the components are made: showing a window shows the children it already has,
    // while children added later stay hidden.
    void showWindow() {
        window_->show();
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    }

private slots:
    void init() {
        raised_.clear();
        // Keep the pointer off the widgets unless a test puts it there.
        QCursor::setPos(900, 700);
        window_ = std::make_unique<QWidget>();
        window_->setGeometry(100, 100, 300, 120);
        QPalette palette = window_->palette();
        // A fixed ground colour, so what lies behind the widgets does not depend on the desktop's
        // theme.
        palette.setColor(QPalette::Window, QColor(77, 77, 77));
        window_->setPalette(palette);
        window_->setAutoFillBackground(true);
    }

    void cleanup() { window_.reset(); }

    void buttonClickRaisesClickedOnce() {
        auto button = makeButton();
        showWindow();
        QTest::mouseClick(button->widget(), Qt::LeftButton, Qt::NoModifier, QPoint(60, 15));
        // Press and release together must give one event, not one each.
        QCOMPARE(raised_.size(), std::size_t(1));
        QCOMPARE(raised_[0].event, rt::kButtonClicked);
    }

    void buttonReleasedOutsideRaisesNothing() {
        auto button = makeButton();
        showWindow();
        QTest::mousePress(button->widget(), Qt::LeftButton, Qt::NoModifier, QPoint(60, 15));
        // The point 200, 80 is outside the 138 x 31 button, so letting go there cancels the click.
        QTest::mouseMove(button->widget(), QPoint(200, 80));
        QTest::mouseRelease(button->widget(), Qt::LeftButton, Qt::NoModifier, QPoint(200, 80));
        QVERIFY(raised_.empty());
    }

    void buttonTakesFocusAndSpaceClicksIt() {
        auto button = makeButton();
        showWindow();
        // The Tab focus policy comes from the record's tabStop, which makeButton sets.
        QVERIFY(button->widget()->focusPolicy() & Qt::TabFocus);
        button->widget()->setFocus();
        QTRY_VERIFY(button->widget()->hasFocus());
        QTest::keyClick(button->widget(), Qt::Key_Space);
        QCOMPARE(raised_.size(), std::size_t(1));
    }

    void buttonHoverShowsTheLightPlateAndGreyCaption() {
        auto button = makeButton();
        showWindow();
        QWidget* widget = button->widget();
        // The part of the plate that holds the caption, kept clear of the edges so border pixels
        // cannot count as the brightest.
        const QRect caption(20, 5, 98, 21);
        const QImage normal = widget->grab().toImage();
        QCOMPARE(Brightest(normal, caption), 255);
        // Point 5, 15 lies left of the caption area, so it shows the bare plate.
        QVERIFY(Near(normal.pixelColor(5, 15), QColor(94, 94, 94), 6));

        SendEnter(widget);
        const QImage hover = widget->grab().toImage();
        QCOMPARE(Brightest(hover, caption), 192);
        QVERIFY(Near(hover.pixelColor(5, 15), QColor(112, 112, 112), 6));

        SendLeave(widget);
        // Leaving has to bring back the resting look exactly, pixel for pixel.
        QCOMPARE(widget->grab().toImage(), normal);
    }

    void buttonHeldShiftsPlateBesideSunkenEdge() {
        auto button = makeButton();
        showWindow();
        QWidget* widget = button->widget();
        const QImage up = widget->grab().toImage();
        QTest::mousePress(widget, Qt::LeftButton, Qt::NoModifier, QPoint(60, 15));
        const QImage held = widget->grab().toImage();
        // The sunken edge takes the palette's dark colour and fills the whole top row and left
        // column, as the two loops check.
        const QColor shadow = widget->palette().color(QPalette::Dark);
        for (int x = 0; x < 138; ++x) QCOMPARE(held.pixel(x, 0), shadow.rgb());
        for (int y = 0; y < 31; ++y) QCOMPARE(held.pixel(0, y), shadow.rgb());
        // The plate's own corner now lies one pixel in and down.
        QVERIFY(Near(held.pixelColor(1, 1), up.pixelColor(0, 0), 3));
        // This is the point 5, 15 of the hover test moved by one pixel each way, and it shows the
        // same level of 112.
        QVERIFY(Near(held.pixelColor(6, 16), QColor(112, 112, 112), 6));  // the hover plate
        QCOMPARE(Brightest(held, QRect(20, 5, 98, 21)), 192);
        // Ends the press, so the button is not left held when it is destroyed.
        QTest::mouseRelease(widget, Qt::LeftButton, Qt::NoModifier, QPoint(60, 15));
    }

    // The block switches the focus border off and gives the focused caption the same white as the
    // resting one, so gaining focus must not change a single pixel.
    void buttonNeverShowsAFocusRectangle() {
        auto button = makeButton();
        showWindow();
        const QImage unfocused = button->widget()->grab().toImage();
        button->widget()->setFocus();
        QTRY_VERIFY(button->widget()->hasFocus());
        QCOMPARE(button->widget()->grab().toImage(), unfocused);
    }

    void buttonCaptionIsPropertyEight() {
        auto button = makeButton();
        QCOMPARE(button->readProperty(rt::kCaption)->ToText(), rt::Ansi("保存代码"));
        QVERIFY(button->writeProperty(rt::kCaption, rt::Ansi("分类管理")));
        QCOMPARE(button->readProperty(rt::kCaption)->ToText(), rt::Ansi("分类管理"));
        // The result is empty for an index the button does not have, so callers can tell that from
        // an empty text.
        QVERIFY(!button->readProperty(9));
    }

    void picBoxNaturalOrStretched() {
        const QJsonObject natural{{"version", 1},
                                  {"picture", "skin_groove_h.jpg"},
                                  {"display", "natural"},
                                  {"backColor", QJsonArray{96, 96, 96}}};
        QJsonObject stretched = natural;
        // The two boxes differ in this one setting, so any difference in the picture comes from
        // it.
        stretched["display"] = "stretch";
        auto left = rt::MakePicBox(Record("PicBox", natural, {0, 0, 60, 12}), context(window_.get()));
        auto right = rt::MakePicBox(Record("PicBox", stretched, {0, 0, 60, 12}), context(window_.get()));
        left->widget()->setGeometry(0, 0, 60, 12);
        right->widget()->setGeometry(0, 20, 60, 12);
        showWindow();

        const QImage atSize = left->widget()->grab().toImage();
        QVERIFY(Near(atSize.pixelColor(4, 1), QColor(31, 31, 31), 8));  // the dark middle row
        QVERIFY(Near(atSize.pixelColor(4, 0), QColor(92, 92, 92), 8));
        // The picture is 10 x 3, so x 30 lies to its right and y 6 in the next check below it.
        // Both show the back colour unblended.
        QCOMPARE(atSize.pixel(30, 1), qRgb(96, 96, 96));  // beyond the picture
        QCOMPARE(atSize.pixel(4, 6), qRgb(96, 96, 96));

        const QImage over = right->widget()->grab().toImage();
        // Stretched to 60 x 12, each of the three picture rows takes about 4 pixels: y 0 is in the
        // first, 6 in the dark middle and 11 in the last. Column 50 would be empty at natural
        // size.
        QVERIFY(Near(over.pixelColor(50, 0), QColor(92, 92, 92), 8));
        QVERIFY(Near(over.pixelColor(50, 6), QColor(31, 31, 31), 8));
        QVERIFY(Near(over.pixelColor(50, 11), QColor(92, 92, 92), 8));
        // The box offers its own widget as the place for child components, which the label test
        // below builds on.
        QVERIFY(left->container() == left->widget());
    }

    void transLabelShowsWhatLiesBeneathAndAligns_data() {
        QTest::addColumn<QString>("align");
        QTest::newRow("left") << "left";
        QTest::newRow("right") << "right";
    }
    void transLabelShowsWhatLiesBeneathAndAligns() {
        QFETCH(QString, align);
        // A red ground painted by the parent, not carried by any palette.
        auto ground =
            rt::MakePicBox(Record("PicBox", {{"backColor", QJsonArray{200, 0, 0}}}, {}), context(window_.get()));
        // The ground starts at 0, 0 and fills the window, so positions on it equal positions in
        // the window's picture.
        ground->widget()->setGeometry(0, 0, 300, 120);
        auto label = rt::MakeTransLabel(
            Record("TransLabel", {{"caption", "MMMM"}, {"textColor", QJsonArray{255, 255, 255}}, {"hAlign", align}},
                   {}),
            context(ground->container()));
        const QRect box(10, 10, 200, 40);
        label->widget()->setGeometry(box);
        showWindow();
        // Grabs the window, not the label, because the ground seen through the label is painted by
        // another widget.
        const QImage shot = window_->grab().toImage();
        // At least three quarters must show the exact ground colour: more than 6000 of 200 * 40 =
        // 8000 pixels. A label that filled its own background would fail.
        QVERIFY(CountPixels(shot, box, QColor(200, 0, 0)) > box.width() * box.height() * 3 / 4);
        // Red ground has no green and white text has full green, so the green level separates the
        // two.
        const QRect text = LightArea(shot, box);
        QVERIFY(!text.isEmpty());
        QVERIFY(qAbs(text.center().y() - box.center().y()) <= 3);
        if (align == "left") {
            // The margin of 4 leaves room for the space a font puts beside a letter. The other
            // edge has to stay on the same side of the centre, so centred text fails too.
            QVERIFY(text.left() < box.left() + 4);
            QVERIFY(text.right() < box.center().x());
        } else {
            QVERIFY(text.right() > box.right() - 4);
            QVERIFY(text.left() > box.center().x());
        }
    }

    void transLabelFontFromTheBlock() {
        const QJsonObject font{{"face", "微软雅黑"}, {"height", -37},       {"weight", 400},
                               {"charset", 134},     {"pitch", "variable"}, {"family", "swiss"}};
        auto label = rt::MakeTransLabel(
            Record("TransLabel", {{"caption", "软件标题"}, {"textColor", QJsonArray{255, 255, 255}}, {"font", font}},
                   {}),
            context(window_.get()));
        const QFont used = label->widget()->font();
        // A negative height in the block gives the character size in pixels, so -37 becomes 37.
        QCOMPARE(used.pixelSize(), 37);
        QCOMPARE(used.weight(), QFont::Normal);
        // A face that is not installed falls back to an installed CJK one.
        const QFontInfo resolved(used);
        QVERIFY2(QFontDatabase::families().contains(resolved.family()), qPrintable(resolved.family()));
        // Passes if the named face is installed or if the face used in its place can write
        // Simplified Chinese, so the test does not depend on one font.
        QVERIFY(QFontDatabase::families().contains("微软雅黑") ||
                QFontDatabase::writingSystems(resolved.family()).contains(QFontDatabase::SimplifiedChinese));

        auto plain = rt::MakeTransLabel(Record("TransLabel", {{"caption", "x"}}, {}), context(window_.get()));
        // Without a font entry the label keeps the font it gets from its parent.
        QCOMPARE(plain->widget()->font(), window_->font());
    }

    void transLabelCaptionIsPropertyEight() {
        auto label = rt::MakeTransLabel(Record("TransLabel", {{"caption", "软件标题"}}, {}), context(window_.get()));
        label->widget()->setGeometry(10, 10, 200, 30);
        showWindow();
        // Kept to show that writing the caption also repaints the label, not just the stored text.
        const QImage before = label->widget()->grab().toImage();
        QCOMPARE(label->readProperty(rt::kCaption)->ToText(), rt::Ansi("软件标题"));
        QVERIFY(label->writeProperty(rt::kCaption, rt::Ansi("代码仓库")));
        QCOMPARE(label->readProperty(rt::kCaption)->ToText(), rt::Ansi("代码仓库"));
        QVERIFY(label->widget()->grab().toImage() != before);
    }
};

QTEST_MAIN(SkinWidgetsTest)
#include "look_skin_widgets_test.moc"
