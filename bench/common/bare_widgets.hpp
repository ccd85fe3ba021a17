// The bare Qt programs the program's windows are measured against, run in
// the same process: a list filtered in memory and a plain Scintilla viewer.
#pragma once

#include <QLineEdit>
#include <QListView>
#include <QStringListModel>
#include <QWidget>

#include <Qsci/qsciscintillabase.h>

#include <string_view>
#include <vector>

#include "common/bare_index.hpp"

namespace bench {

// An edit box over a list of titles, the size of the program's own. Every
// change of the text lists the titles that pass, as the program's title
// modes do: all of them under "所有分类" or with no text, else those of the
// category whose title holds the text.
class BareList {
public:
    explicit BareList(std::vector<BareEntry> entries);

    void SetCategory(const QString& category);
    QLineEdit* SearchBox() { return search_; }
    QListView* View() { return view_; }
    QStringListModel* Model() { return model_; }
    const std::vector<int>& ListedIds() const { return listedIds_; }

private:
    void Refilter(const QString& search);

    QWidget window_;
    QLineEdit* search_;        // owned by window_
    QListView* view_;          // owned by window_
    QStringListModel* model_;  // owned by view_
    std::vector<BareEntry> entries_;
    QString category_;
    std::vector<int> listedIds_;
};

// A QsciScintillaBase with the HTML lexer and the UTF-8 code page, the size
// of the program's viewer; like the program's, it keeps no undo copy.
class BareViewer {
public:
    BareViewer();
    void Show(std::string_view utf8);
    void Clear();
    QWidget* Viewport() { return editor_.viewport(); }
    long Length();

private:
    QsciScintillaBase editor_;
};

}  // namespace bench
