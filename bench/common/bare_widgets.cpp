/*
 * Builds the two windows and refreshes what they show. In the list, a change of text or category
 * ends in Refilter, which fills titles and ids in the same pass, so row n of the model belongs to
 * listedIds_[n]. The viewer talks to Scintilla by raw messages and is set up once, before the
 * first text.
 */
#include "common/bare_widgets.hpp"

namespace bench {

namespace {
constexpr int kSciClearAll = 2004;
constexpr int kSciAddText = 2001;
constexpr int kSciGetLength = 2006;
constexpr int kSciSetCodePage = 2037;
constexpr int kSciSetUndoCollection = 2012;
constexpr int kSciSetLexer = 4001;
constexpr int kSclexHtml = 4;
}  // namespace

BareList::BareList(std::vector<BareEntry> entries)
    : search_(new QLineEdit(&window_)),
      view_(new QListView(&window_)),
      model_(new QStringListModel(view_)),
      entries_(std::move(entries)),
      category_(QStringLiteral("所有分类")) {
    window_.resize(700, 511);
    search_->setGeometry(155, 72, 514, 20);
    view_->setGeometry(4, 93, 150, 323);
    // As any list of many rows of one height would be set up.
    view_->setUniformItemSizes(true);
    view_->setModel(model_);
    QObject::connect(search_, &QLineEdit::textChanged, search_, [this](const QString& text) { Refilter(text); });
    // The empty box has sent no change signal yet, so the first filling is asked for here.
    Refilter(QString());
    window_.show();
}

void BareList::SetCategory(const QString& category) {
    category_ = category;
    Refilter(search_->text());
}

void BareList::Refilter(const QString& search) {
    const bool filtered = category_ != QStringLiteral("所有分类") && !search.isEmpty();
    QStringList titles;
    listedIds_.clear();
    for (const BareEntry& entry : entries_) {
        if (filtered && (entry.category != category_ || !entry.title.contains(search))) continue;
        titles.append(entry.title);
        listedIds_.push_back(entry.id);
    }
    // Handed over as one list, so the view is reset once and not told of each row.
    model_->setStringList(titles);
}

BareViewer::BareViewer() {
    editor_.SendScintilla(kSciSetCodePage, 65001L);
    editor_.SendScintilla(kSciSetLexer, static_cast<long>(kSclexHtml));
    // A viewer keeps no undo copy of the text it is given to show.
    editor_.SendScintilla(kSciSetUndoCollection, 0L);
    editor_.resize(517, 323);
    editor_.show();
}

void BareViewer::Show(std::string_view utf8) {
    editor_.SendScintilla(kSciClearAll);
    // The length is passed along, so the view needs no closing zero and zero bytes inside it are
    // kept.
    editor_.SendScintilla(kSciAddText, static_cast<unsigned long>(utf8.size()), utf8.data());
}

void BareViewer::Clear() { editor_.SendScintilla(kSciClearAll); }

// Counts bytes, not characters: 代码 in UTF-8 gives 6.
long BareViewer::Length() { return editor_.SendScintilla(kSciGetLength); }

}  // namespace bench
