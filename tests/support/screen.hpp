// The real program on a real X server of the test's own (Xvfb, with openbox
// where asked), worked from outside as a person would: xdotool for the mouse
// and the keys, xwininfo and xprop for where the windows are, a screenshot
// and tesseract for what can be read.
#pragma once

#include <QImage>
#include <QMargins>
#include <QProcess>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <string>

namespace testsupport {

constexpr int kScreenWidth = 1024;
constexpr int kScreenHeight = 768;

// How long one step may take before a test gives up. The machine may be busy
// with other tests and the program may run under sanitizers, many times
// slower; a wait ends as soon as its condition holds, so this costs nothing
// when all is well.
constexpr int kPatienceMs = 60000;

// An Xvfb server on a display number that it picks itself, so that tests
// running side by side never share one. Made before the application object,
// it makes the test process a client of that display too.
class XServer {
public:
    XServer();
    ~XServer();
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    static bool installed();
    bool running() const { return !display_.isEmpty(); }
    // Why it is not running.
    const QString& problem() const { return problem_; }
    // Starts openbox and waits until it manages the screen.
    bool startWindowManager();
    // The environment of a program on this display.
    QProcessEnvironment environment() const;

private:
    QProcess server_;
    QProcess windowManager_;
    QString display_;
    QString problem_;
};

// Asks again until the condition holds or the time is up (QTRY_ counts
// only its waits, not a check that takes a second of OCR).
bool WaitUntil(const std::function<bool()>& condition, int timeoutMs = kPatienceMs);

// Runs one of the X tools on the display; its standard output, or empty.
QString RunTool(const QString& program, const QStringList& arguments);

// A top-level window of another process, by its X id.
struct ScreenWindow {
    QString id;
    // The client area in screen coordinates.
    QRect client() const;
    // The frame the window manager drew around it (none without one).
    QMargins frame() const;
    QRect outer() const { return client().marginsAdded(frame()); }
};

// The first visible window whose title starts with the text, waited for.
ScreenWindow WaitForWindow(const QString& titleStart, int timeoutMs = kPatienceMs);
// A visible window of the program other than the one given, over the point
// (a menu, say), waited for.
ScreenWindow WaitForWindowOver(QPoint screen, const ScreenWindow& besides, int timeoutMs = kPatienceMs);
bool WindowGone(const ScreenWindow& window, int timeoutMs = kPatienceMs);
// Keys go where the X input focus is: wait for it before typing.
bool WaitForFocus(const ScreenWindow& window, int timeoutMs = kPatienceMs);

// Real input through the X server.
void MovePointer(QPoint screen);
void ClickAt(QPoint screen, int button = 1);
void TypeKeys(const QString& latinText);
void PressKeys(const QString& keys);  // xdotool key names, e.g. "ctrl+z"
void Drag(QPoint from, QPoint to);

QImage GrabScreen();
// The area once it is no longer being painted: the same in grabs taken a
// while apart (the last grab if it never settles).
QImage GrabSettled(const QRect& area, int timeoutMs = kPatienceMs);
// What tesseract reads off the picture (grey, three times enlarged).
QString ReadText(const QImage& picture, const QString& languages = "eng");
// Whether the picture holds at least one pixel of near black.
bool HasDarkInk(const QImage& picture);

// The program file copied into a temporary folder (its data folder) and
// started there on the display.
class ProgramOnScreen {
public:
    explicit ProgramOnScreen(const XServer& server);
    ~ProgramOnScreen();
    ProgramOnScreen(const ProgramOnScreen&) = delete;
    ProgramOnScreen& operator=(const ProgramOnScreen&) = delete;

    // Writes a data file (UTF-8 text stored as GBK) before the start.
    void writeData(const std::string& relativeUtf8, const std::string& utf8Text) const;
    bool start();
    // The main window, once it is drawn.
    ScreenWindow mainWindow();

private:
    const XServer& server_;
    QTemporaryDir folder_;
    QProcess program_;
};

}  // namespace testsupport
