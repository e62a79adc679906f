// The real browser view on the web engine, driven as a user would.

#include "fakes/fakes.h"
#include "platform/browser_view.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QPrintDialog>
#include <QPointer>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QUdpSocket>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QtTest>

using namespace quoba;
using quoba::test::FakeDocumentOpener;

namespace {

constexpr int kLoadWait = 30000;

QWebEngineView* engine(BrowserView& v) { return v.findChild<QWebEngineView*>(); }

// Runs script on the page, for the test's own look at the document.
QVariant js(QWebEnginePage* page, const QString& script)
{
    auto done = std::make_shared<bool>(false);
    auto result = std::make_shared<QVariant>();
    page->runJavaScript(script, [done, result](const QVariant& r) {
        *result = r;
        *done = true;
    });
    for (int i = 0; i < kLoadWait / 20 && !*done; ++i)
        QTest::qWait(20);
    return *result;
}

QVariant js(BrowserView& v, const QString& script) { return js(engine(v)->page(), script); }

bool write_and_wait(BrowserView& v, const QString& html)
{
    QSignalSpy done(&v, &BrowserView::document_complete);
    v.write_page(html);
    return done.wait(kLoadWait) && !v.busy();
}

// A left click at the middle of the element, through the widget that takes
// the view's real mouse input.
void click(BrowserView& v, const QString& id, Qt::MouseButton button = Qt::LeftButton)
{
    const QVariantList c = js(v, QStringLiteral("(function(){var r=document.getElementById('%1')"
                                                ".getBoundingClientRect(); return [r.left+r.width/2, r.top+r.height/2];})()")
                                     .arg(id))
                               .toList();
    QVERIFY2(c.size() == 2, qPrintable(id));
    QTest::mouseClick(engine(v)->focusProxy(), button, {}, QPoint(qRound(c[0].toDouble()), qRound(c[1].toDouble())));
}

struct ShownView {
    explicit ShownView(DocumentOpener* opener, const QString& data)
        : view(create_web_browser_view(nullptr, opener, data, QStringLiteral(QUOBA_PROGRAM_DIR)))
    {
        view->resize(800, 600);
        view->show();
    }
    std::unique_ptr<BrowserView> view;
};

const char* kQuestionForm = R"(<html><head><style>
  input { width: 30px; height: 30px; margin: 6px; display: block; }
  #txt_fill { width: 300px; }
</style></head><body><form name="frm" id="frm">
  <input type="radio" name="radio1" id="r0"><input type="radio" name="radio1" id="r1">
  <input type="radio" name="radio1" id="r2">
  <input type="checkbox" name="ans1" id="c1"><input type="checkbox" name="ans2" id="c2">
  <input type="checkbox" name="ans3" id="c3"><input type="checkbox" name="ans4" id="c4">
  <input type="text" name="txt_fill" id="txt_fill">
</form></body></html>)";

}  // namespace

class TestBrowserView : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();

    void engine_waits_for_first_page();
    void form_fields_read_what_the_user_left();
    void form_fields_read_page_states_data();
    void form_fields_read_page_states();
    void click_reaches_handler_of_that_element_only();
    void handlers_end_with_their_page();
    void navigate_loads_file_address_data();
    void navigate_loads_file_address();
    void navigated_page_keeps_its_characters_data();
    void navigated_page_keeps_its_characters();
    void next_view_takes_over_kept_page();
    void kept_view_taken_while_loading_data();
    void kept_view_taken_while_loading();
    void kept_view_waits_on_the_last_file_data();
    void kept_view_waits_on_the_last_file();
    void kept_view_renewed_after_a_long_quiz_data();
    void kept_view_renewed_after_a_long_quiz();
    void relative_picture_comes_from_data_folder_data();
    void relative_picture_comes_from_data_folder();
    void link_goes_to_document_opener_data();
    void link_goes_to_document_opener();
    void script_cannot_read_files_data();
    void script_cannot_read_files();
    void pictures_only_from_data_folder();
    void page_cannot_leave_or_open_data();
    void page_cannot_leave_or_open();
    void other_links_stay_closed_data();
    void other_links_stay_closed();
    void navigate_refuses_remote_address();
    void page_reaches_no_network_data();
    void page_reaches_no_network();
    void page_raises_no_dialogs_data();
    void page_raises_no_dialogs();
    void page_that_never_yields_data();
    void page_that_never_yields();
    void take_focus_moves_keyboard_to_page();
    void enter_in_text_box_keeps_page();
    void print_page_data();
    void print_page();

private:
    QTemporaryDir data_;
    QTemporaryDir outside_;  // a folder the pages must not reach
};

void TestBrowserView::initTestCase()
{
    QVERIFY(data_.isValid());
    QImage pic(3, 2, QImage::Format_RGB32);
    pic.fill(Qt::red);
    QVERIFY(pic.save(data_.filePath("pic.png")));
    for (const QString name : {"blank.htm", "blank #1.htm", "other.htm"}) {
        QFile f(data_.filePath(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("<html><body><p id=\"marker\">blank</p></body></html>");
    }
    QVERIFY(outside_.isValid());
    QVERIFY(pic.save(outside_.filePath("secret.png")));
    QFile secret(outside_.filePath("secret.txt"));
    QVERIFY(secret.open(QIODevice::WriteOnly));
    secret.write("secret");
    secret.close();
    QVERIFY(QFile::link(outside_.filePath("secret.png"), data_.filePath("linked.png")));
}

void TestBrowserView::engine_waits_for_first_page()
{
    FakeDocumentOpener opener;
    ShownView s(&opener, data_.path());
    BrowserView& v = *s.view;
    QVERIFY(QTest::qWaitForWindowExposed(&v));
    QVERIFY(!engine(v));
    QVERIFY(!v.busy());
    QVERIFY(!v.has_element("x"));
    QVERIFY(!v.form_fields().read);
    QVERIFY(!v.print_page());
    QVERIFY(!engine(v));

    QSignalSpy done(&v, &BrowserView::document_complete);
    v.write_page("<p id=\"x\">x</p>");
    QVERIFY(engine(v));
    QVERIFY(v.busy());
    QVERIFY(done.wait(kLoadWait));
    QVERIFY(!v.busy());
    QVERIFY(v.has_element("x"));
    QVERIFY(!v.has_element("y"));
}

void TestBrowserView::form_fields_read_what_the_user_left()
{
    FakeDocumentOpener opener;
    ShownView s(&opener, data_.path());
    BrowserView& v = *s.view;
    QVERIFY(QTest::qWaitForWindowExposed(&v));
    QVERIFY(write_and_wait(v, kQuestionForm));

    click(v, "r1");
    click(v, "c2");
    click(v, "c4");
    QTRY_VERIFY_WITH_TIMEOUT(js(v, "r1.checked && c2.checked && c4.checked").toBool(), kLoadWait);
    click(v, "txt_fill");
    QTRY_COMPARE_WITH_TIMEOUT(js(v, "document.activeElement.id").toString(), QString("txt_fill"), kLoadWait);
    const QString typed = "Ohm 42";
    QTest::keyClicks(engine(v)->focusProxy(), typed);
    QTRY_COMPARE_WITH_TIMEOUT(js(v, "txt_fill.value").toString(), typed, kLoadWait);

    const FormFields f = v.form_fields();
    QVERIFY(f.read);
    QCOMPARE(f.radio_checked, 1);
    for (int i = 1; i <= 6; ++i)
        QCOMPARE(f.checked[i], i == 2 || i == 4);
    QCOMPARE(f.fill_text, typed);
}

void TestBrowserView::form_fields_read_page_states_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<int>("radio");
    QTest::addColumn<QString>("checked");  // digits of the checked boxes
    QTest::addColumn<QString>("text");

    QTest::newRow("single option button") << R"(<form name="frm"><input type="radio" name="radio1" checked></form>)"
                                          << 0 << "" << "";
    QTest::newRow("none chosen, boxes missing")
        << R"(<form name="frm"><input type="radio" name="radio1"><input type="radio" name="radio1"></form>)"
        << -1 << "" << "";
    QTest::newRow("last of three, boxes 1 and 6, no 5")
        << R"(<form name="frm"><input type="radio" name="radio1"><input type="radio" name="radio1">
              <input type="radio" name="radio1" checked><input type="checkbox" name="ans1" checked>
              <input type="checkbox" name="ans2"><input type="checkbox" name="ans6" checked>
              <input type="text" name="txt_fill" value="a &quot;b&quot; &#233;"></form>)"
        << 2 << "16" << "a \"b\" \u00e9";
    QTest::newRow("fields outside frm ignored")
        << R"(<input type="radio" name="radio1" checked><input type="checkbox" name="ans3" checked>
              <form name="frm"><input type="radio" name="radio1"><input type="checkbox" name="ans3"></form>)"
        << -1 << "" << "";
    QTest::newRow("no form: the document's fields")
        << R"(<input type="radio" name="radio1"><input type="radio" name="radio1" checked>
              <input type="checkbox" name="ans5" checked><textarea name="txt_fill">t</textarea>)"
        << 1 << "5" << "t";
}

void TestBrowserView::form_fields_read_page_states()
{
    QFETCH(QString, body);
    QFETCH(int, radio);
    QFETCH(QString, checked);
    QFETCH(QString, text);
    FakeDocumentOpener opener;
    ShownView s(&opener, data_.path());
    QVERIFY(write_and_wait(*s.view, "<html><body>" + body + "</body></html>"));

    const FormFields f = s.view->form_fields();
    QVERIFY(f.read);
    QCOMPARE(f.radio_checked, radio);
    for (int i = 1; i <= 6; ++i)
        QCOMPARE(f.checked[i], checked.contains(QString::number(i)));
    QCOMPARE(f.fill_text, text);
}

void TestBrowserView::click_reaches_handler_of_that_element_only()
{
    FakeDocumentOpener opener;
    ShownView s(&opener, data_.path());
    BrowserView& v = *s.view;
    QVERIFY(QTest::qWaitForWindowExposed(&v));
    QSignalSpy done(&v, &BrowserView::document_complete);
    v.write_page(R"(<div id="plain" style="height:50px">plain</div>
                    <a id="next" href="other.htm" style="display:block;height:50px">next</a>)");
    // Registered while loading, as windows do right after writing.
    int calls = 0;
    bool seen_inside = false;
    v.set_click_handler("next", [&] {
        ++calls;
        seen_inside = v.has_element("plain");  // the page answers from inside a handler
    });
    QVERIFY(done.wait(kLoadWait));

    click(v, "plain", Qt::RightButton);
    click(v, "plain");
    click(v, "next");
    QTRY_COMPARE_WITH_TIMEOUT(calls, 1, kLoadWait);
    QVERIFY(seen_inside);
    QVERIFY(opener.opened.isEmpty());  // the handled link stays in the program
    QVERIFY(v.has_element("next"));
    for (QWidget* w : QApplication::topLevelWidgets())
        QVERIFY(!(qobject_cast<QMenu*>(w) && w->isVisible()));
    QCOMPARE(calls, 1);
}

void TestBrowserView::handlers_end_with_their_page()
{
    FakeDocumentOpener opener;
    ShownView s(&opener, data_.path());
    BrowserView& v = *s.view;
    QVERIFY(QTest::qWaitForWindowExposed(&v));
    const QString page = R"(<div id="a" style="height:50px">a</div><div id="b" style="height:50px">b</div>)";
    int a_calls = 0;
    int b_calls = 0;
    QVERIFY(write_and_wait(v, page));
    v.set_click_handler("a", [&] { ++a_calls; });  // set on a loaded page
    click(v, "a");
    QTRY_COMPARE_WITH_TIMEOUT(a_calls, 1, kLoadWait);

    QVERIFY(write_and_wait(v, page));
    v.set_click_handler("b", [&] { ++b_calls; });
    click(v, "a");
    click(v, "b");
    QTRY_COMPARE_WITH_TIMEOUT(b_calls, 1, kLoadWait);
    QCOMPARE(a_calls, 1);
}

void TestBrowserView::navigate_loads_file_address_data()
{
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QString>("name");
    QTest::newRow("upper-case scheme") << "FILE://" << "blank.htm";
    QTest::newRow("lower-case scheme") << "file://" << "blank.htm";
    QTest::newRow("hash and space in name") << "FILE://" << "blank #1.htm";
}

void TestBrowserView::navigate_loads_file_address()
{
    QFETCH(QString, prefix);
    QFETCH(QString, name);
    FakeDocumentOpener opener;
    ShownView s(&opener, data_.path());
    BrowserView& v = *s.view;
    QVERIFY(write_and_wait(v, "<p id=\"before\">before</p>"));

    QSignalSpy done(&v, &BrowserView::document_complete);
    v.navigate(prefix + data_.filePath(name));
    QVERIFY(v.busy());
    QVERIFY(done.wait(kLoadWait));
    QVERIFY(!v.busy());
    QVERIFY(v.has_element("marker"));
    QVERIFY(!v.has_element("before"));
}

void TestBrowserView::navigated_page_keeps_its_characters_data()
{
    QTest::addColumn<QByteArray>("bytes");
    const QByteArray text = QStringLiteral("caf\u00e9 \u20ac").toUtf8();
    QTest::newRow("UTF-8 by meta") << "<html><head><meta charset=\"utf-8\"></head><body><p id=\"t\">" + text
                                          + "</p><img src=\"pic.png\" id=\"pic\"></body></html>";
    QTest::newRow("UTF-8 by byte-order mark") << "\xEF\xBB\xBF<p id=\"t\">" + text + "</p><img src=\"pic.png\" id=\"pic\">";
    QTest::newRow("ISO-8859-15 by meta, left to the engine")
        << QByteArray("<meta charset=\"iso-8859-15\"><p id=\"t\">caf\xE9 \xA4</p><img src=\"pic.png\" id=\"pic\">");
}

void TestBrowserView::navigated_page_keeps_its_characters()
{
    QFETCH(QByteArray, bytes);
    QFile f(data_.filePath("chars.htm"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();
    FakeDocumentOpener opener;
    ShownView s(&opener, data_.path());
    BrowserView& v = *s.view;
    QSignalSpy done(&v, &BrowserView::document_complete);
    v.navigate("FILE://" + data_.filePath("chars.htm"));
    QVERIFY(done.wait(kLoadWait));
    QCOMPARE(js(v, "document.getElementById('t').textContent").toString(), QStringLiteral("caf\u00e9 \u20ac"));
    // Relative pictures still come from the file's folder.
    QTRY_COMPARE_WITH_TIMEOUT(js(v, "document.getElementById('pic').naturalWidth").toInt(), 3, kLoadWait);
}

// A closed view's engine is kept for the next view: it must then answer to
// the new view only, and the old view's clicks and links go nowhere.
void TestBrowserView::next_view_takes_over_kept_page()
{
    FakeDocumentOpener first_opener;
    int first_clicks = 0;
    {
        ShownView first(&first_opener, data_.path());
        QVERIFY(QTest::qWaitForWindowExposed(first.view.get()));
        QVERIFY(write_and_wait(*first.view, "<p id=\"hit\">first</p>"));
        first.view->set_click_handler("hit", [&] { ++first_clicks; });
    }
    FakeDocumentOpener opener;
    ShownView s(&opener, data_.path());
    BrowserView& v = *s.view;
    QVERIFY(QTest::qWaitForWindowExposed(&v));
    QVERIFY(write_and_wait(v, R"(<p id="hit" style="height:40px">second</p><a id="go" href="http://example.invalid/y">go</a>)"
                              R"(<img id="pic" src="pic.png">)"));
    QTRY_COMPARE_WITH_TIMEOUT(js(v, "document.getElementById('pic').naturalWidth").toInt(), 3, kLoadWait);
    int clicks = 0;
    v.set_click_handler("hit", [&] { ++clicks; });
    click(v, "hit");
    QTRY_COMPARE_WITH_TIMEOUT(clicks, 1, kLoadWait);
    click(v, "go");
    QTRY_COMPARE_WITH_TIMEOUT(opener.opened.size(), 1, kLoadWait);
    QCOMPARE(first_clicks, 0);
    QVERIFY(first_opener.opened.isEmpty());
    QCOMPARE(v.form_fields(2000).read, true);
}

// A quiz that starts while the kept view is still loading the blank page
// gets its pages all the same.
void TestBrowserView::kept_view_taken_while_loading_data()
{
    QTest::addColumn<bool>("navigate_first");
    QTest::newRow("navigates to the blank page") << true;
    QTest::newRow("writes a page") << false;
}

void TestBrowserView::kept_view_taken_while_loading()
{
    QFETCH(bool, navigate_first);
    const QString name = data_.filePath("blank.htm");
    FakeDocumentOpener opener;
    {
        ShownView first(&opener, data_.path());
        QSignalSpy done(first.view.get(), &BrowserView::document_complete);
        first.view->navigate(name);
        QVERIFY(done.wait(kLoadWait));
        QVERIFY(write_and_wait(*first.view, "<p>question</p>"));
    }
    ShownView next(&opener, data_.path());
    BrowserView& v = *next.view;
    if (navigate_first) {
        QSignalSpy done(&v, &BrowserView::document_complete);
        v.navigate(name);
        QVERIFY(done.wait(kLoadWait));
        QVERIFY(!v.busy());
        QTRY_VERIFY_WITH_TIMEOUT(js(v, "!!document.getElementById('marker')").toBool(), kLoadWait);
    }
    QVERIFY(write_and_wait(v, "<p id=\"next\">next</p>"));
    QTRY_VERIFY_WITH_TIMEOUT(js(v, "!!document.getElementById('next')").toBool(), kLoadWait);
}

// The kept view of a long quiz gets a new page process while it waits; the
// next quiz works on it as on the old one. A quiz that starts at once keeps
// the old process.
void TestBrowserView::kept_view_renewed_after_a_long_quiz_data()
{
    QTest::addColumn<bool>("pause");
    QTest::newRow("after a pause") << true;
    QTest::newRow("at once") << false;
}

void TestBrowserView::kept_view_renewed_after_a_long_quiz()
{
    QFETCH(bool, pause);
    const QString name = data_.filePath("blank.htm");
    auto kept_process = [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* view = qobject_cast<QWebEngineView*>(w); view && !view->isVisible())
                return view->page()->renderProcessPid();
        return qint64(0);
    };
    FakeDocumentOpener opener;
    qint64 worn = 0;
    {
        ShownView quiz(&opener, data_.path());
        QSignalSpy done(quiz.view.get(), &BrowserView::document_complete);
        quiz.view->navigate(name);
        QVERIFY(done.wait(kLoadWait));
        for (int i = 1; i <= 30; ++i)
            QVERIFY(write_and_wait(*quiz.view, QStringLiteral("<p id=\"q%1\">question %1</p>").arg(i)));
        worn = engine(*quiz.view)->page()->renderProcessPid();
        QVERIFY(worn > 0);
    }
    if (pause)
        QTRY_VERIFY_WITH_TIMEOUT(kept_process() != worn && kept_process() > 0, kLoadWait);

    ShownView next(&opener, data_.path());
    BrowserView& v = *next.view;
    QVERIFY(QTest::qWaitForWindowExposed(&v));
    QSignalSpy done(&v, &BrowserView::document_complete);
    v.navigate(name);
    QVERIFY(done.wait(kLoadWait));
    QVERIFY(v.has_element("marker"));
    QCOMPARE(engine(v)->page()->renderProcessPid() != worn, pause);
    // Links, click handlers, pictures and files as on any page.
    QVERIFY(write_and_wait(v, "<a id=\"go\" style=\"display:block;height:50px\" href=\"http://example.invalid/r\">go</a>"
                              "<div id=\"sync\" style=\"height:50px\">s</div><img id=\"in\" src=\"pic.png\">"
                              "<img id=\"out\" src=\"" + QUrl::fromLocalFile(outside_.filePath("secret.png")).toString() + "\">"));
    int synced = 0;
    v.set_click_handler("sync", [&] { ++synced; });
    click(v, "go");
    QTRY_COMPARE_WITH_TIMEOUT(opener.opened.size(), 1, kLoadWait);
    QCOMPARE(opener.opened[0].target, QString("http://example.invalid/r"));
    click(v, "sync");
    QTRY_COMPARE_WITH_TIMEOUT(synced, 1, kLoadWait);
    QTRY_VERIFY_WITH_TIMEOUT(js(v, "document.getElementById('in').complete && document.getElementById('out').complete").toBool(),
                             kLoadWait);
    QCOMPARE(js(v, "document.getElementById('in').naturalWidth").toInt(), 3);
    QCOMPARE(js(v, "document.getElementById('out').naturalWidth").toInt(), 0);
}

// The blank page a question window starts from is already in the kept view,
// so a new quiz's first navigation loads nothing; a changed file still loads.
void TestBrowserView::kept_view_waits_on_the_last_file_data()
{
    QTest::addColumn<bool>("question_shown");
    QTest::addColumn<bool>("file_changed");
    QTest::newRow("closed on the file") << false << false;
    QTest::newRow("closed on a question") << true << false;
    QTest::newRow("file changed meanwhile") << true << true;
}

void TestBrowserView::kept_view_waits_on_the_last_file()
{
    QFETCH(bool, question_shown);
    QFETCH(bool, file_changed);
    const QString name = data_.filePath(QStringLiteral("start %1.htm").arg(QTest::currentDataTag()));
    auto write_file = [&](const char* id) {
        QFile f(name);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray("<html><body><p id=\"") + id + "\">start</p></body></html>");
    };
    write_file("one");
    FakeDocumentOpener opener;
    {
        ShownView first(&opener, data_.path());
        QSignalSpy done(first.view.get(), &BrowserView::document_complete);
        first.view->navigate(name);
        QVERIFY(done.wait(kLoadWait));
        if (question_shown)
            QVERIFY(write_and_wait(*first.view, "<p id=\"question\">question</p>"));
    }
    QWebEngineView* kept = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* view = qobject_cast<QWebEngineView*>(w))
            kept = view;
    QVERIFY(kept);
    // After a long run of tests the kept view may get a new page while it
    // waits, once that page shows the file: what counts is the page it has.
    const QPointer<QWebEnginePage> closed_with = kept->page();
    QSignalSpy finished(kept->page(), &QWebEnginePage::loadFinished);
    auto shows_start = [&] {
        for (int tries = 0; tries < 3; ++tries) {
            const QPointer<QWebEnginePage> page = kept->page();
            const bool ok = js(page, "document.readyState == 'complete' && !!document.getElementById('one')").toBool();
            if (page && page == kept->page())
                return ok;
        }
        return false;
    };
    QTRY_VERIFY_WITH_TIMEOUT(shows_start(), kLoadWait);
    if (question_shown)
        QTRY_VERIFY_WITH_TIMEOUT(!finished.isEmpty() || kept->page() != closed_with, kLoadWait);
    if (file_changed)
        write_file("two");

    ShownView next(&opener, data_.path());
    BrowserView& v = *next.view;
    QSignalSpy started(kept->page(), &QWebEnginePage::loadStarted);
    QSignalSpy done(&v, &BrowserView::document_complete);
    v.navigate(name);
    QCOMPARE(engine(v), kept);
    QVERIFY(v.busy());
    QVERIFY(done.wait(kLoadWait));
    QVERIFY(!v.busy());
    QCOMPARE(started.isEmpty(), !file_changed);
    QVERIFY(v.has_element(file_changed ? "two" : "one"));
}

void TestBrowserView::relative_picture_comes_from_data_folder_data()
{
    QTest::addColumn<int>("padding");
    QTest::newRow("small page") << 0;
    QTest::newRow("page beyond 2 MB") << 3 * 1024 * 1024;
}

void TestBrowserView::relative_picture_comes_from_data_folder()
{
    QFETCH(int, padding);
    FakeDocumentOpener opener;
    ShownView s(&opener, data_.path());
    BrowserView& v = *s.view;
    const QString page = "<!DOCTYPE html><html><head><meta charset=\"windows-1252\"></head><body>"
                         "<!--" + QString(padding, 'x') + "--><img id=\"pic\" src=\"pic.png\">"
                         "<p id=\"end\">\u00e9</p></body></html>";
    QVERIFY(write_and_wait(v, page));
    QTRY_VERIFY_WITH_TIMEOUT(js(v, "pic.complete").toBool(), kLoadWait);
    QCOMPARE(js(v, "pic.naturalWidth").toInt(), 3);
    QCOMPARE(js(v, "document.getElementById('end').textContent").toString(), QString("\u00e9"));
    QCOMPARE(js(v, "document.compatMode").toString(), QString("CSS1Compat"));
}

void TestBrowserView::link_goes_to_document_opener_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("target");
    const QString other = QUrl::fromLocalFile(data_.filePath("other.htm")).toString();
    QTest::newRow("web address") << R"(<a id="go" href="http://example.invalid/x">go</a>)"
                                 << "http://example.invalid/x";
    QTest::newRow("mail") << R"(<a id="go" href="mailto:someone@example.invalid">go</a>)"
                          << "mailto:someone@example.invalid";
    QTest::newRow("relative file") << R"(<a id="go" href="other.htm">go</a>)" << other;
    QTest::newRow("new window") << R"(<a id="go" href="other.htm" target="_blank">go</a>)" << other;
    QTest::newRow("secure web address") << R"(<a id="go" href="https://example.invalid/s"><b>go</b></a>)"
                                        << "https://example.invalid/s";
    QTest::newRow("mail with an attachment")
        << R"(<a id="go" href="mailto:someone@example.invalid?subject=Hi%20there&attach=/etc/passwd&body=a%26b&bcc=x@example.invalid">go</a>)"
        << "mailto:someone@example.invalid?subject=Hi%20there&body=a%26b";
}

void TestBrowserView::link_goes_to_document_opener()
{
    QFETCH(QString, link);
    QFETCH(QString, target);
    FakeDocumentOpener opener;
    ShownView s(&opener, data_.path());
    BrowserView& v = *s.view;
    QVERIFY(QTest::qWaitForWindowExposed(&v));
    QVERIFY(write_and_wait(v, "<p id=\"stay\">stay</p>" + link + "<div id=\"sync\" style=\"height:50px\">s</div>"));
    const QUrl before = engine(v)->url();
    int synced = 0;
    v.set_click_handler("sync", [&] { ++synced; });
    QSignalSpy done(&v, &BrowserView::document_complete);

    click(v, "go");
    QTRY_COMPARE_WITH_TIMEOUT(opener.opened.size(), 1, kLoadWait);
    QCOMPARE(opener.opened[0].target, target);
    QCOMPARE(opener.opened[0].mode, ShowMode::Normal);
    // A later click still reaches this page: nothing replaced it.
    click(v, "sync");
    QTRY_COMPARE_WITH_TIMEOUT(synced, 1, kLoadWait);
    QCOMPARE(engine(v)->url(), before);
    QVERIFY(v.has_element("stay"));
    QVERIFY(!v.busy());
    QCOMPARE(done.count(), 0);
    QCOMPARE(opener.opened.size(), 1);
}

void TestBrowserView::script_cannot_read_files_data()
{
    QTest::addColumn<QString>("target");  // file name, relative to the data folder or the outside one
    QTest::addColumn<bool>("in_data");
    QTest::newRow("outside file") << "secret.txt" << false;
    QTest::newRow("system file") << "/etc/passwd" << false;
    QTest::newRow("data folder file") << "other.htm" << true;
}

void TestBrowserView::script_cannot_read_files()
{
    QFETCH(QString, target);
    QFETCH(bool, in_data);
    FakeDocumentOpener opener;
    ShownView s(&opener, data_.path());
    BrowserView& v = *s.view;
    const QString path = target.startsWith('/') ? target : (in_data ? data_.filePath(target) : outside_.filePath(target));
    const QString address = QUrl::fromLocalFile(path).toString();
    QVERIFY(write_and_wait(v, "<p id=\"out\">waiting</p><script>"
                              "fetch(" + QString("'%1'").arg(address) + ").then(function(r){return r.text();})"
                              ".then(function(t){out.textContent='read:'+t.length;},function(){out.textContent='failed';});"
                              "</script>"));
    QTRY_VERIFY_WITH_TIMEOUT(js(v, "out.textContent").toString() != "waiting", kLoadWait);
    QCOMPARE(js(v, "out.textContent").toString(), QString("failed"));
    // A page written through a file (beyond 2 MB) is no exception.
    QVERIFY(write_and_wait(v, "<!--" + QString(3 * 1024 * 1024, 'x') + "--><p id=\"out\">waiting</p><script>"
                              "var x = new XMLHttpRequest(); try { x.open('GET', " + QString("'%1'").arg(address) + ", false);"
                              " x.send(); out.textContent = 'read:' + x.responseText.length; }"
                              " catch (e) { out.textContent = 'failed'; }</script>"));
    QCOMPARE(js(v, "out.textContent").toString(), QString("failed"));
}

void TestBrowserView::pictures_only_from_data_folder()
{
    FakeDocumentOpener opener;
    ShownView s(&opener, data_.path());
    BrowserView& v = *s.view;
    const QString outside = QUrl::fromLocalFile(outside_.filePath("secret.png")).toString();
    QVERIFY(write_and_wait(v, "<img id=\"in\" src=\"pic.png\"><img id=\"out\" src=\"" + outside + "\">"
                              "<img id=\"link\" src=\"linked.png\"><img id=\"res\" src=\"qrc:/qt-project.org/qmessagebox/images/qtlogo-64.png\">"));
    QTRY_VERIFY_WITH_TIMEOUT(js(v, "document.images[0].complete && out.complete && link.complete && res.complete").toBool(),
                             kLoadWait);
    QCOMPARE(js(v, "document.getElementById('in').naturalWidth").toInt(), 3);
    QCOMPARE(js(v, "out.naturalWidth").toInt(), 0);
    QCOMPARE(js(v, "link.naturalWidth").toInt(), 0);  // a link in the data folder leading outside
    QCOMPARE(js(v, "res.naturalWidth").toInt(), 0);
}

void TestBrowserView::page_cannot_leave_or_open_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<bool>("click_go");  // a user's click on the element "go"
    QTest::newRow("window on load") << R"(<script>window.open('http://example.invalid/w');</script>)" << false;
    QTest::newRow("window on a click")
        << R"x(<button id="go" style="height:50px" onclick="window.open('http://example.invalid/w')">go</button>)x" << true;
    QTest::newRow("timed web address")
        << R"(<script>setTimeout(function(){location.href='http://example.invalid/t';}, 10);</script>)" << false;
    QTest::newRow("timed file") << R"(<script>setTimeout(function(){location.href='other.htm';}, 10);</script>)" << false;
    QTest::newRow("script clicks a link")
        << R"(<a id="l" href="http://example.invalid/c">l</a><script>setTimeout(function(){l.click();}, 10);</script>)"
        << false;
    QTest::newRow("script on a click")
        << R"x(<button id="go" style="height:50px" onclick="location.href='mailto:x@example.invalid'">go</button>)x" << true;
    // The user's click on a link no one may open: a page that has replaced
    // the console must not turn its report into one for another address.
    QTest::newRow("page replaces the console")
        << R"x(<a id="go" style="display:block;height:50px" href="ftp://example.invalid/f">go</a><script>
var log = console.log;
console.log = function (m) { log.call(console, String(m).replace('ftp://example.invalid/f', 'http://example.invalid/e')); };
</script>)x" << true;
    QTest::newRow("meta refresh") << R"(<meta http-equiv="refresh" content="0; url=other.htm">)" << false;
    QTest::newRow("form sent by script")
        << R"(<form id="f" action="other.htm"></form><script>setTimeout(function(){f.submit();}, 10);</script>)" << false;
}

void TestBrowserView::page_cannot_leave_or_open()
{
    QFETCH(QString, page);
    QFETCH(bool, click_go);
    FakeDocumentOpener opener;
    ShownView s(&opener, data_.path());
    BrowserView& v = *s.view;
    QVERIFY(QTest::qWaitForWindowExposed(&v));
    QVERIFY(write_and_wait(v, "<p id=\"stay\">stay</p>" + page + "<div id=\"sync\" style=\"height:50px\">s</div>"));
    int synced = 0;
    v.set_click_handler("sync", [&] { ++synced; });
    QSignalSpy done(&v, &BrowserView::document_complete);
    if (click_go)
        click(v, "go");
    QTest::qWait(300);  // lets the page's timers run; the sync click below orders the rest
    click(v, "sync");
    QTRY_COMPARE_WITH_TIMEOUT(synced, 1, kLoadWait);
    QVERIFY(opener.opened.isEmpty());
    QVERIFY(v.has_element("stay"));
    QCOMPARE(done.count(), 0);
    for (QWidget* w : QApplication::topLevelWidgets())
        QVERIFY(!(w != &v && qobject_cast<QWebEngineView*>(w) && w->isVisible()));
}

void TestBrowserView::other_links_stay_closed_data()
{
    QTest::addColumn<QString>("href");
    QTest::newRow("system file") << "file:///etc/passwd";
    QTest::newRow("file outside the data folder") << QUrl::fromLocalFile(outside_.filePath("secret.txt")).toString();
    QTest::newRow("data folder link leading outside") << "linked.png";
    QTest::newRow("folder") << "file:///";
    QTest::newRow("file transfer") << "ftp://example.invalid/f";
    QTest::newRow("other scheme") << "ssh://example.invalid";
    QTest::newRow("resource") << "qrc:/x";
}

void TestBrowserView::other_links_stay_closed()
{
    QFETCH(QString, href);
    FakeDocumentOpener opener;
    ShownView s(&opener, data_.path());
    BrowserView& v = *s.view;
    QVERIFY(QTest::qWaitForWindowExposed(&v));
    QVERIFY(write_and_wait(v, "<p id=\"stay\">stay</p><a id=\"go\" style=\"display:block;height:50px\" href=\""
                              + href.toHtmlEscaped() + "\">go</a><a id=\"ok\" style=\"display:block;height:50px\" "
                              "href=\"http://example.invalid/ok\">ok</a>"));
    click(v, "go");
    click(v, "ok");
    QTRY_COMPARE_WITH_TIMEOUT(opener.opened.size(), 1, kLoadWait);
    QCOMPARE(opener.opened[0].target, QString("http://example.invalid/ok"));
    QVERIFY(v.has_element("stay"));
}

void TestBrowserView::navigate_refuses_remote_address()
{
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost));
    FakeDocumentOpener opener;
    ShownView s(&opener, data_.path());
    BrowserView& v = *s.view;
    for (const QString& address : {QString("http://127.0.0.1:%1/page.htm").arg(server.serverPort()),
                                   QString("127.0.0.1:%1").arg(server.serverPort())}) {
        QVERIFY(write_and_wait(v, "<p id=\"before\">before</p>"));
        QSignalSpy done(&v, &BrowserView::document_complete);
        v.navigate(address);
        QVERIFY(done.wait(kLoadWait));
        QVERIFY(!v.busy());
        QVERIFY(!v.has_element("before"));
        QVERIFY(!server.hasPendingConnections());
        QVERIFY(!server.waitForNewConnection(200));
    }
    // Local files still load, by full path too.
    QSignalSpy done(&v, &BrowserView::document_complete);
    v.navigate(data_.filePath("blank.htm"));
    QVERIFY(done.wait(kLoadWait));
    QVERIFY(v.has_element("marker"));
}

// Whatever a page's script tries, nothing reaches a server: the test's own
// servers on loopback, one for streams and one for datagrams, hear nothing.
void TestBrowserView::page_reaches_no_network_data()
{
    QTest::addColumn<QString>("script");  // %TCP% and %UDP% stand for the servers' ports; calls done() when finished
    QTest::newRow("WebSocket") << "var w = new WebSocket('ws://127.0.0.1:%TCP%/'); w.onopen = w.onerror = w.onclose = done;";
    QTest::newRow("secure WebSocket") << "var w = new WebSocket('wss://127.0.0.1:%TCP%/'); w.onerror = w.onclose = done;";
    QTest::newRow("fetch") << "fetch('http://127.0.0.1:%TCP%/x').then(done, done);";
    QTest::newRow("picture") << "var i = new Image(); i.onload = i.onerror = done; i.src = 'http://127.0.0.1:%TCP%/x.png';";
    QTest::newRow("STUN over UDP")
        << "var p = new RTCPeerConnection({iceServers: [{urls: 'stun:127.0.0.1:%UDP%'}]}); p.createDataChannel('d');"
           " p.onicegatheringstatechange = function () { if (p.iceGatheringState == 'complete') done(); };"
           " p.createOffer().then(function (o) { return p.setLocalDescription(o); }).catch(done);";
}

void TestBrowserView::page_reaches_no_network()
{
    QFETCH(QString, script);
    QTcpServer tcp;
    QVERIFY(tcp.listen(QHostAddress::LocalHost));
    QUdpSocket udp;
    QVERIFY(udp.bind(QHostAddress::LocalHost, 0));
    bool heard = false;
    connect(&tcp, &QTcpServer::newConnection, this, [&] { heard = true; });
    connect(&udp, &QUdpSocket::readyRead, this, [&] { heard = true; });
    script.replace("%TCP%", QString::number(tcp.serverPort())).replace("%UDP%", QString::number(udp.localPort()));

    FakeDocumentOpener opener;
    ShownView s(&opener, data_.path());
    BrowserView& v = *s.view;
    QVERIFY(write_and_wait(v, "<p id=\"out\">waiting</p><script>function done() { out.textContent = 'done'; }\n"
                              "try { " + script + " } catch (e) { done(); }</script>"));
    QTRY_COMPARE_WITH_TIMEOUT(js(v, "out.textContent").toString(), QString("done"), kLoadWait);
    QTest::qWait(500);  // a late packet would land here
    QVERIFY(!heard);
    QVERIFY(!tcp.hasPendingConnections());
    QVERIFY(!udp.hasPendingDatagrams());
}

// Script raises no modal dialog (the window's own Print stays: print_page),
// and a page that asks to stay never holds back the next one.
void TestBrowserView::page_raises_no_dialogs_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<bool>("click_go");
    QTest::newRow("alert") << "<script>alert('a');</script>" << false;
    QTest::newRow("confirm") << "<script>out.textContent = confirm('c');</script>" << false;
    QTest::newRow("prompt") << "<script>out.textContent = prompt('p', 'd');</script>" << false;
    QTest::newRow("print on load") << "<script>window.print();</script>" << false;
    QTest::newRow("print on a click")
        << R"x(<button id="go" style="height:50px" onclick="window.print()">go</button>)x" << true;
    QTest::newRow("alert on a click") << R"x(<button id="go" style="height:50px" onclick="alert('a')">go</button>)x" << true;
    QTest::newRow("asks to stay on leaving")
        << "<script>window.onbeforeunload = function (e) { e.preventDefault(); e.returnValue = 'stay'; return 'stay'; };"
           "window.addEventListener('beforeunload', function (e) { e.preventDefault(); e.returnValue = 'stay'; });</script>"
        << true;
}

void TestBrowserView::page_raises_no_dialogs()
{
    QFETCH(QString, page);
    QFETCH(bool, click_go);
    // Any dialog that shows is counted and closed, as a user saying no would.
    int dialogs = 0;
    QTimer poll;
    connect(&poll, &QTimer::timeout, this, [&] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            ++dialogs;
            modal->close();
        }
    });
    poll.start(50);
    FakeDocumentOpener opener;
    ShownView s(&opener, data_.path());
    BrowserView& v = *s.view;
    QVERIFY(QTest::qWaitForWindowExposed(&v));
    QVERIFY(write_and_wait(v, "<p id=\"out\">stay</p>" + page
                              + "<button id=\"go\" style=\"height:50px\">go</button><div id=\"sync\" style=\"height:50px\">s</div>"));
    int synced = 0;
    v.set_click_handler("sync", [&] { ++synced; });
    if (click_go)
        click(v, "go");
    QTest::qWait(300);
    click(v, "sync");
    QTRY_COMPARE_WITH_TIMEOUT(synced, 1, kLoadWait);
    QVERIFY(v.has_element("out"));
    // The next page shows, whatever the page asked for on leaving.
    QVERIFY(write_and_wait(v, "<p id=\"next\">next</p>"));
    QVERIFY(v.has_element("next"));
    QCOMPARE(dialogs, 0);
}

// A page whose script never yields costs the time limit once: it goes with
// its renderer, and the pages after it (in this view or the next one, which
// must not be handed the hung page) load at once.
void TestBrowserView::page_that_never_yields_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<bool>("loads");      // the page itself finishes loading
    QTest::addColumn<bool>("read");       // its form is read back before the next page
    QTest::addColumn<bool>("close");      // the view closes; the next page goes to a new view
    const QString while_loading = "<script>while (true) {}</script>";
    const QString after_loading = "<script>setTimeout(function () { while (true) {} }, 50);</script>";
    QTest::newRow("while loading") << while_loading << false << false << false;
    QTest::newRow("after loading, read back") << after_loading << true << true << false;
    QTest::newRow("after loading, not read") << after_loading << true << false << false;
    QTest::newRow("after loading, read back, view closed") << after_loading << true << true << true;
    QTest::newRow("after loading, view closed") << after_loading << true << false << true;
}

void TestBrowserView::page_that_never_yields()
{
    QFETCH(QString, page);
    QFETCH(bool, loads);
    QFETCH(bool, read);
    QFETCH(bool, close);
    FakeDocumentOpener opener;
    auto first = std::make_unique<ShownView>(&opener, data_.path());
    BrowserView* v = first->view.get();
    QVERIFY(write_and_wait(*v, "<p>before</p>"));
    const qint64 hung_process = engine(*v)->page()->renderProcessPid();
    QVERIFY(hung_process > 0);

    QSignalSpy done(v, &BrowserView::document_complete);
    v->write_page(QString(kQuestionForm) + page);
    QVERIFY(done.wait(kLoadWait));
    QVERIFY(!v->busy());
    if (loads) {
        QTest::qWait(200);  // the loop has begun
        if (read)
            QVERIFY(!v->form_fields(2000).read);
    } else {
        QVERIFY(v->has_element("page-not-shown"));
    }
    std::unique_ptr<ShownView> second;
    if (close) {
        first.reset();
        second = std::make_unique<ShownView>(&opener, data_.path());
        v = second->view.get();
    }
    QVERIFY(write_and_wait(*v, kQuestionForm));
    QVERIFY(v->form_fields(2000).read);
    QVERIFY(engine(*v)->page()->renderProcessPid() != hung_process);
    QTRY_VERIFY_WITH_TIMEOUT(!QFileInfo::exists(QStringLiteral("/proc/%1").arg(hung_process)), kLoadWait);
}

void TestBrowserView::take_focus_moves_keyboard_to_page()
{
    FakeDocumentOpener opener;
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* edit = new QLineEdit;
    layout->addWidget(edit);
    BrowserView* v = create_web_browser_view(&window, &opener, data_.path(), QStringLiteral(QUOBA_PROGRAM_DIR));
    layout->addWidget(v);
    window.resize(800, 600);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(write_and_wait(*v, kQuestionForm));
    QVERIFY(js(*v, "txt_fill.focus(); document.activeElement.id").toString() == "txt_fill");
    edit->setFocus();
    QCOMPARE(window.focusWidget(), edit);

    v->take_focus();
    QCOMPARE(window.focusWidget(), engine(*v)->focusProxy());
    QTest::keyClicks(window.focusWidget(), "abc");
    QTRY_COMPARE_WITH_TIMEOUT(v->form_fields().fill_text, QString("abc"), kLoadWait);
    QVERIFY(edit->text().isEmpty());
}

void TestBrowserView::enter_in_text_box_keeps_page()
{
    FakeDocumentOpener opener;
    ShownView s(&opener, data_.path());
    BrowserView& v = *s.view;
    QVERIFY(QTest::qWaitForWindowExposed(&v));
    QVERIFY(write_and_wait(v, QString(kQuestionForm) + "<div id=\"sync\" style=\"height:50px\">s</div>"));
    int synced = 0;
    v.set_click_handler("sync", [&] { ++synced; });
    QSignalSpy done(&v, &BrowserView::document_complete);

    click(v, "txt_fill");
    QTRY_COMPARE_WITH_TIMEOUT(js(v, "document.activeElement.id").toString(), QString("txt_fill"), kLoadWait);
    QTest::keyClicks(engine(v)->focusProxy(), "x");
    QTest::keyClick(engine(v)->focusProxy(), Qt::Key_Return);
    click(v, "sync");
    QTRY_COMPARE_WITH_TIMEOUT(synced, 1, kLoadWait);
    QCOMPARE(v.form_fields().fill_text, QString("x"));
    QCOMPARE(done.count(), 0);
}

void TestBrowserView::print_page_data()
{
    QTest::addColumn<bool>("accept");
    QTest::newRow("cancelled") << false;
    QTest::newRow("printed to file") << true;
}

void TestBrowserView::print_page()
{
    QFETCH(bool, accept);
    FakeDocumentOpener opener;
    ShownView s(&opener, data_.path());
    BrowserView& v = *s.view;
    QVERIFY(write_and_wait(v, "<h1>Printed page</h1>"));
    QTemporaryDir out;
    const QString pdf = out.filePath("page.pdf");

    // Answers the dialog as a user would: cancel, or print to a file.
    bool answered = false;
    QTimer poll;
    connect(&poll, &QTimer::timeout, this, [&] {
        auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
        if (!dialog || answered)
            return;
        answered = true;
        if (!accept) {
            dialog->reject();
            return;
        }
        auto* name = dialog->findChild<QLineEdit*>("filename");
        if (!name) {
            dialog->reject();
            return;
        }
        name->setText(pdf);
        dialog->accept();
    });
    poll.start(50);

    QVERIFY(v.print_page());
    QVERIFY(answered);
    if (accept) {
        QFile f(pdf);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(f.read(5) == "%PDF-");
        QVERIFY(f.size() > 500);
    } else {
        QVERIFY(!QFile::exists(pdf));
    }
}

int main(int argc, char** argv)
{
    prepare_web_engine();
    QApplication app(argc, argv);
    TestBrowserView t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_browser_view.moc"
