// Runs the program's start-up in-process over a temporary data folder, and
// answers its message boxes, so tests can drive the real windows.
#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QWidget>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/components.hpp"

namespace testsupport {

// The GBK bytes of a UTF-8 literal.
std::string Gbk(std::string_view utf8);

// A temporary folder standing in for the program's folder.
class DataFolder {
public:
    DataFolder();
    std::string path() const;  // UTF-8, no trailing "/"
    std::string file(std::string_view relativeUtf8) const;
    void write(std::string_view relativeUtf8, const std::string& bytes) const;
    std::string read(std::string_view relativeUtf8) const;
    bool exists(std::string_view relativeUtf8) const;
    // The snippet index, the category index and a content file.
    void writeSnippetIndex(std::string_view utf8Ini) const;
    void writeCategoryIndex(std::string_view utf8Ini) const;
    void writeContent(std::string_view id, const std::string& bytes) const;
    std::string snippetIndex() const;
    std::string categoryIndex() const;
    std::string content(std::string_view id) const;

private:
    QTemporaryDir dir_;
};

// The program started up in-process: the run directory pointed at the folder,
// the routines registered, MainWindow open. The destructor resets the runtime.
class Program {
public:
    explicit Program(const DataFolder& folder);
    // Over a folder laid out by someone else (a parent process), UTF-8.
    explicit Program(const std::string& folder);
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // The widget that stands for a component on screen.
    static QWidget* widget(rt::ComponentRef ref);
    // The innermost widget that takes the input (e.g. the viewer's viewport).
    static QWidget* inputWidget(rt::ComponentRef ref);
    static QWidget* window(std::int32_t window);
    // Whether the keyboard focus lies with the component.
    static bool hasFocus(rt::ComponentRef ref);
};

// Answers the program's message boxes in turn, by the text of the button
// ("是", "否", "确定"); an empty answer closes the box without one. Every
// box's text is kept. Boxes beyond the answers given fail the test.
class BoxAnswers {
public:
    explicit BoxAnswers(QStringList answers);
    ~BoxAnswers();
    const QStringList& texts() const { return texts_; }
    const QStringList& captions() const { return captions_; }

private:
    QStringList answers_;
    QStringList texts_;
    QStringList captions_;
};

}  // namespace testsupport

namespace testsupport {

// The texts of a list box's items, in order, as GBK bytes.
std::vector<std::string> ListTexts(rt::ComponentRef list);
// The item data of a list box's items, in order.
std::vector<int> ListItemData(rt::ComponentRef list);
// Real input into the program's components.
void Click(rt::ComponentRef ref);
void SelectRow(rt::ComponentRef list, int row);
// Gives the component the focus and types the text, one key per character.
void TypeInto(rt::ComponentRef ref, const QString& text);
void Type(QWidget* widget, const QString& text);
// Sends a Scintilla message to the code viewer.
long SendToViewer(rt::ComponentRef viewer, unsigned message, unsigned long wParam = 0, long lParam = 0);
// The code viewer's whole text, as its bytes (UTF-8).
std::string ViewerBytes(rt::ComponentRef viewer);

}  // namespace testsupport
