/*
 * Sets up a private X server, runs the program on it from a temporary folder, and works it through
 * command-line X tools and screenshots. The XServer constructor also changes this process's own
 * environment, which is how the tools started by RunTool and the grabs made through Qt reach the
 * same display. Sending input only waits for the tool, not for the program to react, so callers
 * poll for the effect with WaitUntil or one of the waits built on it.
 */
#include "support/screen.hpp"

#include <QColor>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPixmap>
#include <QRegularExpression>
#include <QScreen>
#include <QStandardPaths>
#include <QThread>

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <csignal>

#include "support/fixture.hpp"
#include "support/program.hpp"

namespace testsupport {
namespace {

// Reads the display number that Xvfb writes once it accepts clients.
QString ReadDisplayNumber(int fd, int timeoutMs) {
    // Reads byte by byte up to the newline, with poll limiting each wait to the time left. A
    // timeout, an error or the end of the pipe gives an empty string, even if some digits had
    // arrived.
    QByteArray number;
    QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        pollfd ready{fd, POLLIN, 0};
        if (::poll(&ready, 1, static_cast<int>(deadline.remainingTime())) <= 0) break;
        char c = 0;
        if (::read(fd, &c, 1) != 1) break;
        if (c == '\n') return QString::fromLatin1(number);
        number += c;
    }
    return {};
}

// The label is matched literally and the number may be negative, as for a window partly off the
// left edge. A label that is not found gives 0.
int Field(const QString& text, const QString& label) {
    const QRegularExpression pattern(QRegularExpression::escape(label) + R"(\s*(-?\d+))");
    const QRegularExpressionMatch match = pattern.match(text);
    return match.hasMatch() ? match.captured(1).toInt() : 0;
}

// A child of the test goes when the test goes, however it ends.
void EndWithTheTest(QProcess& process) {
    // The modifier runs in the child between fork and exec, so it has to be set before start; the
    // death signal stays in force after exec. Linux ties it to the thread that started the child,
    // so that thread must live as long as the child is needed.
    process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
}

// The caller passes the process in so that it can set the environment first. A tool that cannot
// start or overruns gives an empty string; the exit code is not looked at.
QString Output(QProcess& tool, const QString& program, const QStringList& arguments) {
    tool.start(program, arguments);
    if (!tool.waitForFinished(kPatienceMs)) {
        tool.kill();
        tool.waitForFinished();
        return {};
    }
    return QString::fromLocal8Bit(tool.readAllStandardOutput());
}

}  // namespace

bool WaitUntil(const std::function<bool()>& condition, int timeoutMs) {
    // The condition is checked before the deadline, so it runs at least once even with a timeout
    // of 0. A slow check is not interrupted and can overrun the limit. No Qt events are processed
    // while waiting.
    QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired()) return false;
        QThread::msleep(100);
    }
    return true;
}

bool XServer::installed() { return !QStandardPaths::findExecutable("Xvfb").isEmpty(); }

XServer::XServer() {
    if (!installed()) {
        problem_ = "Xvfb is not installed";
        return;
    }
    // Xvfb inherits the write end under the number given to -displayfd, so only the read end is
    // marked close-on-exec.
    int pipe[2];
    if (::pipe(pipe) != 0) {
        problem_ = "no pipe";
        return;
    }
    ::fcntl(pipe[0], F_SETFD, FD_CLOEXEC);
    server_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    EndWithTheTest(server_);
    // No key repeat: xdotool holds each key for a moment, and on a busy
    // machine that moment can outlast the repeat delay and type it twice.
    server_.start("Xvfb",
                  {"-displayfd", QString::number(pipe[1]), "-screen", "0",
                   QString("%1x%2x24").arg(kScreenWidth).arg(kScreenHeight), "-nolisten", "tcp", "-noreset", "-r"});
    // Once the child holds its copy, the parent must close its own write end: otherwise the pipe
    // would never reach its end if Xvfb died, and the read would last until the deadline.
    const bool started = server_.waitForStarted();
    ::close(pipe[1]);
    const QString number = started ? ReadDisplayNumber(pipe[0], kPatienceMs) : QString();
    ::close(pipe[0]);
    if (number.isEmpty()) {
        problem_ = "Xvfb did not start";
        return;
    }
    // Set only on success, which is what running() tests. A reported 5 becomes ":5".
    display_ = ":" + number;
    qputenv("DISPLAY", display_.toLatin1());
    qputenv("QT_QPA_PLATFORM", "xcb");
}

XServer::~XServer() {
    // The window manager is a client of the server, so it is stopped first. Each gets five seconds
    // to end by itself before it is killed.
    for (QProcess* process : {&windowManager_, &server_}) {
        if (process->state() == QProcess::NotRunning) continue;
        process->terminate();
        if (!process->waitForFinished(5000)) {
            process->kill();
            process->waitForFinished();
        }
    }
}

bool XServer::startWindowManager() {
    if (!running()) return false;
    windowManager_.setProcessEnvironment(environment());
    windowManager_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    EndWithTheTest(windowManager_);
    windowManager_.setStandardOutputFile(QProcess::nullDevice());
    windowManager_.start("openbox", {"--sm-disable"});
    if (!windowManager_.waitForStarted()) return false;
    // It manages the screen once it names itself on the root window.
    return WaitUntil([] { return RunTool("xprop", {"-root", "_NET_SUPPORTING_WM_CHECK"}).contains("window id"); });
}

QProcessEnvironment XServer::environment() const {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", display_);
    env.insert("QT_QPA_PLATFORM", "xcb");
    return env;
}

QString RunTool(const QString& program, const QStringList& arguments) {
    QProcess tool;
    return Output(tool, program, arguments);
}

QRect ScreenWindow::client() const {
    // Asked afresh on each call, so it follows a moved window. For a window that no longer exists
    // all four fields are 0, a rectangle that contains no point.
    const QString info = RunTool("xwininfo", {"-id", id});
    return QRect(Field(info, "Absolute upper-left X:"), Field(info, "Absolute upper-left Y:"), Field(info, "Width:"),
                 Field(info, "Height:"));
}

QMargins ScreenWindow::frame() const {
    // _NET_FRAME_EXTENTS: left, right, top, bottom.
    const QString extents = RunTool("xprop", {"-id", id, "_NET_FRAME_EXTENTS"});
    // QMargins takes left, top, right, bottom, hence the swapped captures: "= 1, 2, 20, 5" becomes
    // left 1, top 20, right 2, bottom 5.
    const QRegularExpressionMatch match = QRegularExpression(R"(=\s*(\d+),\s*(\d+),\s*(\d+),\s*(\d+))").match(extents);
    if (!match.hasMatch()) return {};
    return QMargins(match.captured(1).toInt(), match.captured(3).toInt(), match.captured(2).toInt(),
                    match.captured(4).toInt());
}

ScreenWindow WaitForWindow(const QString& titleStart, int timeoutMs) {
    // The id stays empty if the time runs out, and callers have to check for that. xdotool takes
    // the name as a regular expression, so the title is escaped and "^" ties it to the start.
    ScreenWindow found;
    WaitUntil(
        [&] {
            const QStringList ids =
                RunTool("xdotool", {"search", "--onlyvisible", "--name", "^" + QRegularExpression::escape(titleStart)})
                    .split('\n', Qt::SkipEmptyParts);
            if (ids.isEmpty()) return false;
            found.id = ids.front().trimmed();
            return true;
        },
        timeoutMs);
    return found;
}

ScreenWindow WaitForWindowOver(QPoint screen, const ScreenWindow& besides, int timeoutMs) {
    ScreenWindow found;
    WaitUntil(
        [&] {
            const QStringList ids =
                RunTool("xdotool", {"search", "--onlyvisible", "--class", "varnelo"}).split('\n', Qt::SkipEmptyParts);
            for (const QString& id : ids) {
                const ScreenWindow window{id.trimmed()};
                // Both ids are xdotool's decimal text, so they compare as strings. A window that
                // closes between the search and this check has an empty rectangle and is passed
                // over.
                if (window.id == besides.id || !window.client().contains(screen)) continue;
                found = window;
                return true;
            }
            return false;
        },
        timeoutMs);
    return found;
}

bool WindowGone(const ScreenWindow& window, int timeoutMs) {
    // Holds for a window that is merely hidden as well as for one that is destroyed, since neither
    // is reported as viewable.
    return WaitUntil(
        [&] {
            return !RunTool("xwininfo", {"-id", window.id}).contains("Map State: IsViewable");
        },
        timeoutMs);
}

bool WaitForFocus(const ScreenWindow& window, int timeoutMs) {
    return WaitUntil([&] { return RunTool("xdotool", {"getwindowfocus"}).trimmed() == window.id; }, timeoutMs);
}

void MovePointer(QPoint screen) {
    const QString x = QString::number(screen.x()), y = QString::number(screen.y());
    // Not xdotool's --sync: it waits for the pointer to leave where it is,
    // which never happens when it is already at the place.
    RunTool("xdotool", {"mousemove", x, y});
    // The newline is part of the match so that X=10 is not found in X=102.
    WaitUntil([&] {
        const QString at = RunTool("xdotool", {"getmouselocation", "--shell"});
        return at.contains("X=" + x + "\n") && at.contains("Y=" + y + "\n");
    });
}

void ClickAt(QPoint screen, int button) {
    // Returns once the pointer has arrived, so the button is not pressed on the way there.
    MovePointer(screen);
    RunTool("xdotool", {"click", QString::number(button)});
}

void TypeKeys(const QString& latinText) { RunTool("xdotool", {"type", "--delay", "30", latinText}); }

void PressKeys(const QString& keys) { RunTool("xdotool", {"key", "--delay", "30", keys}); }

void Drag(QPoint from, QPoint to) {
    // From (100, 100) to (200, 150) the first step lands on (110, 105) and the tenth exactly on
    // the end point, where the button is released.
    MovePointer(from);
    RunTool("xdotool", {"mousedown", "1"});
    // In steps, as a hand moves: a window manager follows the motion.
    for (int step = 1; step <= 10; ++step) MovePointer(from + (to - from) * step / 10);
    RunTool("xdotool", {"mouseup", "1"});
}

QImage GrabScreen() {
    // Window 0 stands for the whole screen, other processes' windows included. It needs the
    // application object. The fixed format lets grabs be compared and read pixel by pixel.
    return QGuiApplication::primaryScreen()->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
}

QImage GrabSettled(const QRect& area, int timeoutMs) {
    QImage last = GrabScreen().copy(area);
    WaitUntil(
        [&] {
            // Each grab is compared with the one before it, not with the first, so an area that
            // changes and then comes to rest still counts as settled.
            QThread::msleep(400);
            QImage next = GrabScreen().copy(area);
            const bool same = next == last;
            last = std::move(next);
            return same;
        },
        timeoutMs);
    return last;
}

QString ReadText(const QImage& picture, const QString& languages) {
    // The folder must outlive the tesseract run, which reads the picture from it; it is removed on
    // return.
    QTemporaryDir dir;
    const QString file = dir.filePath("crop.png");
    picture.convertToFormat(QImage::Format_Grayscale8)
        .scaled(picture.size() * 3, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .save(file);
    QProcess tesseract;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // One thread: its threads spin while they wait for one another, and on a
    // busy machine a reading then takes many times as long.
    environment.insert("OMP_THREAD_LIMIT", "1");
    tesseract.setProcessEnvironment(environment);
    return Output(tesseract, "tesseract", {file, "stdout", "--psm", "6", "-l", languages});
}

bool HasDarkInk(const QImage& picture) {
    // qGray weighs the channels as (11r + 16g + 5b) / 32, so strong colours can count as dark too:
    // pure red gives 87 and pure blue 39, but pure green 127.
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (qGray(picture.pixel(x, y)) < 90) return true;
    return false;
}

// Keeps a reference to the server, which must outlive this object. The copy takes on the
// original's permissions, as it has to be executable.
ProgramOnScreen::ProgramOnScreen(const XServer& server) : server_(server) {
    const QString binary = VARNELO_BINARY_DIR "/varnelo";
    QFile::copy(binary, folder_.filePath("varnelo"));
    QFile::setPermissions(folder_.filePath("varnelo"), QFile::permissions(binary));
}

ProgramOnScreen::~ProgramOnScreen() {
    if (program_.state() == QProcess::NotRunning) return;
    // Waits for the end so that the folder, destroyed after program_, is removed only when the
    // program no longer runs in it.
    program_.kill();
    program_.waitForFinished();
}

void ProgramOnScreen::writeData(const std::string& relativeUtf8, const std::string& utf8Text) const {
    const QString path = folder_.filePath(QString::fromStdString(relativeUtf8));
    // Creates missing subfolders first, so a relative path may name a folder that does not exist
    // yet.
    QDir().mkpath(QFileInfo(path).path());
    WriteFile(path.toStdString(), Gbk(utf8Text));
}

bool ProgramOnScreen::start() {
    program_.setProcessEnvironment(server_.environment());
    program_.setProcessChannelMode(QProcess::ForwardedChannels);
    EndWithTheTest(program_);
    program_.start(folder_.filePath("varnelo"), {});
    // True means only that the process runs; its window may come much later, which mainWindow
    // waits for.
    return program_.waitForStarted();
}

ScreenWindow ProgramOnScreen::mainWindow() {
    ScreenWindow window = WaitForWindow("Kestrom");
    if (window.id.isEmpty()) return window;
    // Drawn once the banner shows its green.
    const bool drawn = WaitUntil([&] {
        const QImage shot = GrabScreen();
        // The position is asked for in each round because the window may still be moved while it
        // opens. The contains test keeps pixel from being asked about a point outside the picture.
        const QPoint banner = window.client().topLeft() + QPoint(350, 40);
        return shot.rect().contains(banner) && qGreen(shot.pixel(banner)) > 120;
    });
    // A window that appears but is not drawn in time gives an empty id, just like one that never
    // appears, so callers have one thing to check.
    return drawn ? window : ScreenWindow{};
}

}  // namespace testsupport
