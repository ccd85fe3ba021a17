// Reading form definitions and tying them to the routines: what makes a
// definition unusable.
#include <QTest>

#include "runtime/routines.hpp"
#include "runtime/ui/bindings.hpp"
#include "runtime/ui/forms.hpp"
#include "support/runtime_forms.hpp"

using testforms::Comp;
using testforms::Form;

namespace {

// Does nothing; it only gives the name "Known" a routine to be bound to.
void Known() {}

// The valid definition from which the faulty rows start. Components are stored as label (index 0),
// edit box (1) and list box (2) with identifiers 1, 2 and 3, so the rows below address them by
// index, not by identifier.
Form Good() {
    Form form;
    form.events = {{0, "Known"}};
    Comp label{"Label", 1};
    label.events = {{-2, "Known"}};
    Comp child{"EditBox", 2};
    child.parent = 3;  // a parent stored after its child is fine
    form.components = {label, child, Comp{"ListBox", 3}};
    return form;
}

QByteArray Json(const Form& form) { return QByteArray::fromStdString(testforms::ToJson(form)); }

// What start-up does: every definition read, then every one's bindings.
bool ReadAndBind(const std::vector<rt::FormSource>& sources, std::vector<rt::WindowTemplate>& templates,
                 std::vector<std::vector<rt::Binding>>& bindings, QString& error) {
    // Binding starts only once all sources have been read, so an error in any definition returns
    // before a single event is resolved.
    if (!rt::ReadWindowTemplates(sources, templates, error)) return false;
    bindings.clear();
    // Each window gets its own new element, so after success bindings[i] belongs to templates[i].
    // After a failure the list ends with the window that could not be bound.
    for (const rt::WindowTemplate& form : templates)
        if (!rt::ResolveBindings(form, bindings.emplace_back(), error)) return false;
    return true;
}

}  // namespace

class RuntimeFormsTest : public QObject {
    Q_OBJECT

private slots:
    // Must run before any definition is bound. "Unknown" is never registered, and the rows for
    // unbound events depend on that.
    void initTestCase() { rt::RegisterRoutine("Known", rt::PlainRoutine(&Known)); }

    void faultyDefinitionsAreRejected_data() {
        QTest::addColumn<std::vector<QByteArray>>("sources");
        QTest::addColumn<bool>("accepted");
        // Takes the form by value and turns it into JSON at once, so later changes to the shared
        // variable do not alter rows already added.
        const auto one = [](Form form) { return std::vector<QByteArray>{Json(form)}; };
        QTest::addRow("good") << one(Good()) << true;
        Form second = Good();
        second.id = 2;
        QTest::addRow("two windows") << std::vector<QByteArray>{Json(Good()), Json(second)} << true;
        QTest::addRow("two windows, one id") << std::vector<QByteArray>{Json(Good()), Json(Good())} << false;
        QTest::addRow("not JSON") << std::vector<QByteArray>{"{\"format\": 1,"} << false;
        QTest::addRow("not an object") << std::vector<QByteArray>{"[1, 2]"} << false;
        // The replacement works on the JSON text and needs this exact spelling, blank included. If
        // ToJson wrote it differently, nothing would be replaced and the row would hold a valid
        // definition.
        QTest::addRow("another format") << std::vector<QByteArray>{Json(Good()).replace("\"format\": 1",
                                                                                        "\"format\": 2")}
                                        << false;
        QTest::addRow("an id that is text")
            << std::vector<QByteArray>{Json(Good()).replace("\"id\": 3", "\"id\": \"3\"")} << false;

        // Reset to Good() before each further change, so that a fault does not carry over into the
        // next row.
        Form form = Good();
        form.components[0].kind = "Button";
        QTest::addRow("unknown kind") << one(form) << false;
        form = Good();
        form.components[2].id = 1;
        QTest::addRow("duplicate component id") << one(form) << false;
        form = Good();
        form.components[2].id = form.selfId;
        QTest::addRow("component id of the window") << one(form) << false;
        form = Good();
        form.components[1].parent = 9;
        QTest::addRow("parent that does not exist") << one(form) << false;
        form = Good();
        // The edit box already has 3 as its parent, so 2 and 3 now contain each other and neither
        // leads up to the window.
        form.components[2].parent = 2;
        QTest::addRow("parent of its own parent") << one(form) << false;
        form = Good();
        form.events = {{0, "Unknown"}};
        QTest::addRow("window event bound to no routine") << one(form) << false;
        form = Good();
        form.components[0].events = {{-2, "Unknown"}};
        QTest::addRow("component event bound to no routine") << one(form) << false;
        form = Good();
        // Both routines exist and are the same; the repeated event number -2 on one component is
        // enough for rejection.
        form.components[0].events = {{-2, "Known"}, {-2, "Known"}};
        QTest::addRow("one event bound twice") << one(form) << false;
        form = Good();
        form.components[0].width = -1;
        QTest::addRow("negative width") << one(form) << false;
        form = Good();
        form.settings = {{"border", "thick"}};
        QTest::addRow("unknown border") << one(form) << false;
    }
    void faultyDefinitionsAreRejected() {
        QFETCH(std::vector<QByteArray>, sources);
        QFETCH(bool, accepted);
        std::vector<rt::FormSource> named;
        for (const QByteArray& bytes : sources) named.push_back({"form.json", bytes});
        std::vector<rt::WindowTemplate> templates;
        std::vector<std::vector<rt::Binding>> bindings;
        QString error;
        QCOMPARE(ReadAndBind(named, templates, bindings, error), accepted);
        // Checks both directions: a rejected definition must leave a message, and an accepted one
        // must leave none.
        QCOMPARE(error.isEmpty(), accepted);
    }

    void aGoodDefinitionIsReadWhole() {
        std::vector<rt::WindowTemplate> templates;
        std::vector<std::vector<rt::Binding>> bindings;
        QString error;
        QVERIFY(ReadAndBind({{"form.json", Json(Good())}}, templates, bindings, error));
        const rt::WindowTemplate& form = templates.at(0);
        const std::vector<rt::Binding>& bound = bindings.at(0);
        QCOMPARE(form.components.size(), std::size_t(3));
        // The parent is kept as the identifier 3 and not as an index, although that component is
        // stored after its child.
        QCOMPARE(form.components[1].parent, 3);
        // Good() sets neither the background nor escCloses, so these two values are defaults from
        // outside it.
        QCOMPARE(form.settings.background, QColor(77, 77, 77));
        QVERIFY(form.settings.escCloses);
        // One binding for the window's event and one for the label's. The window's comes first,
        // with the window's own identifier in place of a component's.
        QCOMPARE(bound.size(), std::size_t(2));
        QCOMPARE(bound[0].component, form.selfId);
        QCOMPARE(bound[1].component, 1);
        QCOMPARE(bound[1].event, -2);
    }
};

QTEST_MAIN(RuntimeFormsTest)
#include "runtime_forms_test.moc"
