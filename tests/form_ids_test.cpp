// The ids by which the program addresses its windows and components
// (app/ids.hpp) against the form definitions built into it: a component
// renumbered on one side only would send the program's reads and writes to
// another component.
#include <QTest>

#include <algorithm>
#include <vector>

#include "app/ids.hpp"
#include "runtime/ui/embedded.hpp"
#include "runtime/ui/forms.hpp"

namespace {

struct NamedWindow {
    std::int32_t id;
    const char* name;
};

// The reference pairs a window id with a component id, and the name alone would not do: 功能_删除代码
// and 功能_增加代码 each occur in both the main and the category window.
struct NamedComponent {
    rt::ComponentRef ref;
    const char* name;
};

// One row per form: the number of rows is compared with the number of forms, so a form added to
// the program needs a row here.
const NamedWindow kWindows[] = {
    {app::kMainWindow, "MainWindow"},
    {app::kCategoryWindow, "CategoryWindow"},
    {app::kSnippetWindow, "SnippetWindow"},
};

namespace mw = app::main_window;
namespace cw = app::category_window;
namespace sw = app::snippet_window;

// One row per component, without repeats, because the closing check compares only totals and a
// repeated row would count twice.
const NamedComponent kComponents[] = {
    {mw::kCategoryLabel, "选择_代码分类"},   {mw::kSearchModeLabel, "选择_搜索模式"},
    {mw::kCodeViewer, "显示_代码显示"},      {mw::kTitleList, "选择_代码目录"},
    {mw::kSearchBox, "输入_代码搜索"},       {mw::kManageButton, "功能_分类管理"},
    {mw::kBannerRightCap, "背景_Top_C"},     {mw::kBannerLeftCap, "背景_Top_B"},
    {mw::kButtonGroove, "背景_底边线_B"},    {mw::kContactText, "显示_联系方式"},
    {mw::kPublisherText, "显示_公司名称"},   {mw::kBrandText, "背景_Kestrom软件"},
    {mw::kProgramNameText, "显示_程序名称"}, {mw::kBanner, "背景_Top_A"},
    {mw::kTopGroove, "背景_顶边线"},         {mw::kAddButton, "功能_增加代码"},
    {mw::kDeleteButton, "功能_删除代码"},    {mw::kLeftGroove, "背景_左边线"},
    {mw::kRightGroove, "背景_右边线"},       {mw::kBottomGroove, "背景_底边线_A"},
    {cw::kNameBox, "输入_分类名称"},         {cw::kDeleteButton, "功能_删除代码"},
    {cw::kSaveButton, "功能_增加代码"},      {cw::kCategoryList, "输入_分类列表"},
    {sw::kTitleBox, "输入_代码标题"},        {sw::kSaveButton, "功能_保存代码"},
    {sw::kCategoryCombo, "选择_分类选择"},
};

// Parses the built-in definitions afresh on each call. The caller must keep the returned vector
// for as long as it uses a record found in it.
std::vector<rt::WindowTemplate> ProgramForms() {
    std::vector<rt::WindowTemplate> forms;
    for (const rt::EmbeddedFile& file : rt::EmbeddedFiles()) {
        // Embedded files with other endings are not form definitions and must not reach the
        // parser.
        if (!QByteArray(file.name).endsWith(".json")) continue;
        rt::WindowTemplate form;
        form.source = QString::fromUtf8(file.name);
        QString error;
        const QByteArray json(reinterpret_cast<const char*>(file.data), static_cast<qsizetype>(file.size));
        // QVERIFY returns without a value and so cannot stand in a function that returns one; a
        // definition that does not parse ends the whole test program instead.
        if (!rt::ParseWindowTemplate(json, form, error)) qFatal("%s", qPrintable(error));
        forms.push_back(std::move(form));
    }
    return forms;
}

// Returns a pointer into the given forms, or null when the window id or the component id within it
// is unknown.
const rt::ComponentRecord* FindRecord(const std::vector<rt::WindowTemplate>& forms, rt::ComponentRef ref) {
    for (const rt::WindowTemplate& form : forms) {
        if (form.id != ref.window) continue;
        for (const rt::ComponentRecord& record : form.components)
            if (record.id == ref.component) return &record;
    }
    return nullptr;
}

}  // namespace

class FormIdsTest : public QObject {
    Q_OBJECT

private slots:
    void windowsHaveTheProgramsIds() {
        const std::vector<rt::WindowTemplate> forms = ProgramForms();
        // The loop below goes from the table to the forms, so a form that no row names would show
        // only in this count.
        QCOMPARE(forms.size(), std::size(kWindows));
        for (const NamedWindow& window : kWindows) {
            // Found by name, so that the id stays free to be compared.
            const auto form = std::find_if(forms.begin(), forms.end(),
                                           [&](const rt::WindowTemplate& f) { return f.name == window.name; });
            QVERIFY2(form != forms.end(), window.name);
            QCOMPARE(form->id, window.id);
            // The title is addressed through the window's own component id.
            QCOMPARE(form->selfId, app::kWindowSelf);
        }
    }

    void everyComponentIdNamesItsComponent() {
        const std::vector<rt::WindowTemplate> forms = ProgramForms();
        for (const NamedComponent& named : kComponents) {
            // Here the search goes by id and the name is compared. A component renumbered to a
            // free id gives null; one that took another's id gives the wrong name.
            const rt::ComponentRecord* record = FindRecord(forms, named.ref);
            const QByteArray where =
                QByteArray::number(named.ref.window) + "/" + QByteArray::number(named.ref.component);
            QVERIFY2(record != nullptr, where + " is in no form");
            QCOMPARE(record->name, QString::fromUtf8(named.name));
        }
        // And no component of a form goes without an id of the program's.
        std::size_t components = 0;
        for (const rt::WindowTemplate& form : forms) components += form.components.size();
        // The main window has 20 rows, the category window 4 and the snippet window 3, so the
        // forms must hold 27 components together.
        QCOMPARE(components, std::size(kComponents));
    }
};

// The forms are only parsed and no widget is made, so the test needs no display.
QTEST_GUILESS_MAIN(FormIdsTest)
#include "form_ids_test.moc"
