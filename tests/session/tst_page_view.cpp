// Question pages as built for a quiz, shown in the real browser view: how
// they lay out, where the keyboard starts, and what a screen reader reads.

#include "core/app_state.h"
#include "fakes/fakes.h"
#include "platform/browser_view.h"
#include "session/question_page.h"
#include "session/question_window.h"

#include <QAccessible>
#include <QApplication>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QtTest>

#include <memory>

using namespace quoba;
using quoba::test::FakeDocumentOpener;

namespace {

// One bound, in milliseconds (30 s), shared by page loads, script results and every QTRY wait in
// this file.
constexpr int kLoadWait = 30000;

// Finds the engine widget inside the browser view; js and the key clicks reach the page and its
// focus proxy through it.
QWebEngineView* engine(BrowserView& v) { return v.findChild<QWebEngineView*>(); }

// runJavaScript is asynchronous, so js polls every 20 ms for at most kLoadWait / 20 = 1500 rounds
// and returns an invalid QVariant if no result comes. The shared pointers keep done and result
// alive even if the callback fires after js has returned.
QVariant js(BrowserView& v, const QString& script)
{
    auto done = std::make_shared<bool>(false);
    auto result = std::make_shared<QVariant>();
    engine(v)->page()->runJavaScript(script, [done, result](const QVariant& r) {
        *result = r;
        *done = true;
    });
    for (int i = 0; i < kLoadWait / 20 && !*done; ++i)
        QTest::qWait(20);
    return *result;
}

// A four-answer question as the question window writes it: page script,
// shipped prologue, page.
QString question_page(const QString& kind, int font_size = 12, const QString& font = QStringLiteral("Arial"),
                      int chosen = 0)
{
    // A fresh AppState that holds only the settings this page builder is given here.
    AppState state;
    state.app_info.font_size = static_cast<int16>(font_size);
    state.app_info.font_name = font;
    state.app_info.answer_input_kind = kind;
    state.app_info.correct_answer_count = 2;
    // Every slot gets a label, not just the four used; for example, i = 3 gives 'A' + 2 = 'C', and
    // the label becomes "C.\t".
    for (int i = 1; i <= kAnswerSlots; ++i)
        state.app_info.answer_labels[static_cast<size_t>(i)] = QString(QChar(u'A' + (i - 1))) + QStringLiteral(".\t");
    state.quiz_position = 1;
    state.answer_count = 4;
    state.show_answer_count = -1;
    QuestionInfo q;
    q.text = QStringLiteral("Which key hides every palette?");
    q.answers[1] = QStringLiteral("Esc");
    q.answers[2] = QStringLiteral("Tab");
    q.answers[3] = QStringLiteral("Shift+Tab");
    q.answers[4] = QStringLiteral("F");
    // A chosen value of 0 leaves every answer unchosen; 2 marks Tab, which the keyboard test
    // expects to find focused as "radio1 V2".
    if (chosen > 0)
        q.chosen[static_cast<size_t>(chosen)] = 1;
    return build_page_script() + read_page_prologue(QStringLiteral(QUOBA_SOURCE_DIR "/shipped/"))
        + build_question_page(state, q) + QStringLiteral("</body></html>");
}

// The question view at its design size.
struct ShownView {
    // The view has no parent and is owned by the unique_ptr. Because opener is declared before
    // view, the view is destroyed first and the opener it was given outlives it.
    explicit ShownView(const QString& data)
        : view(create_web_browser_view(nullptr, &opener, data, QStringLiteral(QUOBA_PROGRAM_DIR)))
    {
        view->resize(625, 385);
        view->show();
    }
    // Returns true only if document_complete arrives within kLoadWait and the view no longer
    // reports busy afterwards.
    bool write(const QString& html)
    {
        QSignalSpy done(view.get(), &BrowserView::document_complete);
        view->write_page(html);
        return done.wait(kLoadWait) && !view->busy();
    }
    FakeDocumentOpener opener;
    std::unique_ptr<BrowserView> view;
};

// Walks the tree depth first, parents before children. It skips null nodes and stops below depth
// 40, so a deep or cyclic tree cannot recurse without end.
void collect(QAccessibleInterface* node, QList<QAccessibleInterface*>& out, int depth = 0)
{
    if (!node || depth > 40)
        return;
    out << node;
    for (int i = 0; i < node->childCount(); ++i)
        collect(node->child(i), out, depth + 1);
}

// Role and name of every input, and all the text, as a screen reader finds them.
struct ReadTree {
    QStringList inputs;
    QString text;
};

ReadTree read_tree(BrowserView& v)
{
    ReadTree tree;
    QList<QAccessibleInterface*> nodes;
    collect(QAccessible::queryAccessibleInterface(engine(v)), nodes);
    for (QAccessibleInterface* n : nodes) {
        const QAccessible::Role role = n->role();
        // simplified collapses the tab in a label such as "A.\t" into one space, so an input reads
        // as "A. Esc".
        const QString name = n->text(QAccessible::Name).simplified();
        if (role == QAccessible::RadioButton)
            tree.inputs << QStringLiteral("radio ") + name;
        else if (role == QAccessible::CheckBox)
            tree.inputs << QStringLiteral("check box ") + name;
        else if (role == QAccessible::EditableText)
            tree.inputs << QStringLiteral("text ") + name;
        // Every node's name is added, inputs included, so the question text is found whatever role
        // the engine gives it.
        tree.text += name + QLatin1Char(' ');
    }
    return tree;
}

}  // namespace

class TestPageView : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void letter_stays_beside_its_input_data();
    void letter_stays_beside_its_input();
    void keyboard_starts_on_the_first_answer_data();
    void keyboard_starts_on_the_first_answer();
    void underlined_letter_picks_its_answer();
    void screen_reader_reads_question_and_named_answers_data();
    void screen_reader_reads_question_and_named_answers();

private:
    QTemporaryDir data_;
};

void TestPageView::initTestCase()
{
    QVERIFY(data_.isValid());
}

void TestPageView::letter_stays_beside_its_input_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("size");
    QTest::addColumn<QString>("font");

    // Each kind is paired with each menu size and with both fonts, giving 2 x kMenuSizes x 2 rows.
    for (const char* kind : {"Radio_Button", "Check_Box"}) {
        for (int size : kMenuSizes) {
            for (const char* font : {"Times New Roman", "Arial"})
                QTest::addRow("%s, %d pt, %s", kind, size, font) << kind << size << font;
        }
    }
}

void TestPageView::letter_stays_beside_its_input()
{
    QFETCH(QString, kind);
    QFETCH(int, size);
    QFETCH(QString, font);

    ShownView s(data_.path());
    QVERIFY(QTest::qWaitForWindowExposed(s.view.get()));
    QVERIFY(s.write(question_page(kind, size, font)));
    // For each answer, the box of the input and the box of the text after
    // it in the same cell ("A."), which must share a line.
    const QVariantList rows = js(*s.view, QStringLiteral(R"((function(){
        var out = [];
        document.querySelectorAll("td[width='25']").forEach(function(cell){
            var input = cell.querySelector('input');
            var r = document.createRange();
            r.selectNodeContents(cell);
            r.setStartAfter(input);
            var a = input.getBoundingClientRect(), b = r.getBoundingClientRect();
            out.push([r.toString().trim(), a.top, a.bottom, b.top, b.bottom]);
        });
        return out; })())"))
                                  .toList();
    // One cell per answer; any other count means the selector no longer matches the page that was
    // built.
    QCOMPARE(rows.size(), 4);
    for (const QVariant& row : rows) {
        const QVariantList r = row.toList();
        const QString what = QStringLiteral("%1 input %2..%3, letter %4..%5")
                                 .arg(r[0].toString())
                                 .arg(r[1].toDouble())
                                 .arg(r[2].toDouble())
                                 .arg(r[3].toDouble())
                                 .arg(r[4].toDouble());
        // The label text, such as "A.", must end with a period, which shows the range picked up
        // the letter and not the answer text.
        QVERIFY2(r[0].toString().endsWith(QLatin1Char('.')), qPrintable(what));
        // The two vertical ranges overlap when the letter's top is above the input's bottom and
        // the input's top is above the letter's bottom. For example, an input at 10..23 and a
        // letter at 8..24 pass, while a letter at 30..44 fails because 30 < 23 is false.
        QVERIFY2(r[3].toDouble() < r[2].toDouble() && r[1].toDouble() < r[4].toDouble(), qPrintable(what));
    }
}

void TestPageView::keyboard_starts_on_the_first_answer_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("chosen");
    QTest::addColumn<QString>("focused");  // name and value of the focused input
    QTest::addColumn<int>("radio_after_space");
    QTest::addColumn<int>("box_after_space");

    // radio_checked counts from 0 and uses -1 when the page has no option buttons, so choosing B
    // beforehand leaves 1 checked after Space.
    QTest::newRow("option buttons") << "Radio_Button" << 0 << "radio1 V1" << 0 << 0;
    QTest::newRow("option buttons, B chosen before") << "Radio_Button" << 2 << "radio1 V2" << 1 << 0;
    QTest::newRow("check boxes") << "Check_Box" << 0 << "ans1 1" << -1 << 1;
    // The empty text field has no value, so the name is followed by a single trailing space.
    QTest::newRow("typed answer") << "Fill_In" << 0 << "txt_fill " << -1 << 0;
}

void TestPageView::keyboard_starts_on_the_first_answer()
{
    QFETCH(QString, kind);
    QFETCH(int, chosen);
    QFETCH(QString, focused);
    QFETCH(int, radio_after_space);
    QFETCH(int, box_after_space);

    ShownView s(data_.path());
    QVERIFY(QTest::qWaitForWindowExposed(s.view.get()));
    QVERIFY(s.write(question_page(kind, 12, QStringLiteral("Arial"), chosen)));
    // Focus is checked before any key is sent, which shows the page itself puts the first answer
    // in focus.
    QCOMPARE(js(*s.view, "document.activeElement.name + ' ' + document.activeElement.value").toString(), focused);

    // The question window gives the view the keyboard; the first key lands
    // on that answer.
    s.view->take_focus();
    // Keys are sent to the engine's focus proxy, since that widget is the one that receives
    // keyboard input for a QWebEngineView.
    QTest::keyClick(engine(*s.view)->focusProxy(), Qt::Key_Space);
    QTRY_COMPARE_WITH_TIMEOUT(s.view->form_fields().radio_checked, radio_after_space, kLoadWait);
    // The int column is compared as a bool, so only the check-box row expects box 1 to be checked
    // after Space.
    QTRY_COMPARE_WITH_TIMEOUT(s.view->form_fields().checked[1], box_after_space == 1, kLoadWait);
    QVERIFY(s.view->form_fields().read);
    // For a typed answer, Space lands in the field as text instead of toggling anything.
    if (kind == QLatin1String("Fill_In"))
        QTRY_COMPARE_WITH_TIMEOUT(s.view->form_fields().fill_text, QStringLiteral(" "), kLoadWait);
}

void TestPageView::underlined_letter_picks_its_answer()
{
    ShownView s(data_.path());
    QVERIFY(QTest::qWaitForWindowExposed(s.view.get()));
    QVERIFY(s.write(question_page(QStringLiteral("Radio_Button"))));
    // The underlined letters are the access keys, one per answer, in order.
    QCOMPARE(js(*s.view, "Array.from(document.querySelectorAll('u')).map(function(u){return u.textContent;}).join()")
                 .toString(),
             QStringLiteral("A,B,C,D"));
    s.view->take_focus();
    // Alt+C picks the third answer, which is index 2 when radio_checked counts from 0.
    QTest::keyClick(engine(*s.view)->focusProxy(), Qt::Key_C, Qt::AltModifier);
    QTRY_COMPARE_WITH_TIMEOUT(s.view->form_fields().radio_checked, 2, kLoadWait);
}

void TestPageView::screen_reader_reads_question_and_named_answers_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QStringList>("inputs");

    QTest::newRow("option buttons") << "Radio_Button"
                                    << QStringList{"radio A. Esc", "radio B. Tab", "radio C. Shift+Tab", "radio D. F"};
    QTest::newRow("check boxes") << "Check_Box"
                                 << QStringList{"check box A. Esc", "check box B. Tab", "check box C. Shift+Tab",
                                                "check box D. F"};
    QTest::newRow("typed answer") << "Fill_In" << QStringList{"text Your answer"};
}

void TestPageView::screen_reader_reads_question_and_named_answers()
{
    QFETCH(QString, kind);
    QFETCH(QStringList, inputs);

    ShownView s(data_.path());
    QVERIFY(QTest::qWaitForWindowExposed(s.view.get()));
    QVERIFY(s.write(question_page(kind)));
    // The engine hands its tree over a moment after the page is drawn.
    QTRY_COMPARE_WITH_TIMEOUT(read_tree(*s.view).inputs, inputs, kLoadWait);
    QVERIFY2(read_tree(*s.view).text.contains(QStringLiteral("Which key hides every palette?")),
             qPrintable(read_tree(*s.view).text));
}

int main(int argc, char** argv)
{
    // As under a screen reader: the program turns the page's tree on itself.
    qputenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
    prepare_web_engine();
    QApplication app(argc, argv);
    // The first view loads the engine; the flag is set then.
    {
        // The block destroys the throwaway view, and then its opener, before any test runs.
        FakeDocumentOpener opener;
        std::unique_ptr<BrowserView> first(
            create_web_browser_view(nullptr, &opener, QString(), QStringLiteral(QUOBA_PROGRAM_DIR)));
    }
    TestPageView t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_page_view.moc"
