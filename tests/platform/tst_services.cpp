// The settings store, document addresses and the real dialogs.

#include "platform/browser_view.h"
#include "platform/dialogs.h"
#include "platform/document_opener.h"
#include "platform/pdf_export.h"
#include "platform/settings_store.h"
#include "as_user.h"

#include <QAccessible>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFile>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using namespace quoba;

namespace {
// Runs `act` on the next modal box, once it is up.
void on_next_box(std::function<void(QWidget*)> act)
{
    QTimer::singleShot(0, [act] {
        QTRY_VERIFY(QApplication::activeModalWidget());
        act(QApplication::activeModalWidget());
    });
}
}  // namespace

// Every byte of a string literal, NULs included, but not its terminator.
template <std::size_t N>
QByteArray literal_bytes(const char (&text)[N])
{
    return QByteArray(text, N - 1);
}

class TestServices : public QObject {
    Q_OBJECT
private slots:
    void settings_round_trip_per_application()
    {
        QTemporaryDir dir;
        IniSettingsStore store(dir.path() + "/nested");
        QCOMPARE(store.get("quoba", "70070", "num_times", "0"), "0");
        store.save("quoba", "70070", "num_times", " 4");
        store.save("radorevid", "order", "email", "me@example.org");
        store.save("quoba", "Options", "font name", "Times New Roman");

        IniSettingsStore again(dir.path() + "/nested");
        QCOMPARE(again.get("quoba", "70070", "num_times", "0"), " 4");
        QCOMPARE(again.get("quoba", "Options", "font name"), "Times New Roman");
        QCOMPARE(again.get("radorevid", "order", "email"), "me@example.org");
        QCOMPARE(again.get("quoba", "order", "email", "none"), "none");
        QVERIFY(QFile::exists(dir.path() + "/nested/quoba.ini"));
        QVERIFY(QFile::exists(dir.path() + "/nested/radorevid.ini"));

        again.remove("quoba", "70070", "num_times");
        QCOMPARE(store.get("quoba", "70070", "num_times", "gone"), "gone");
    }

    void settings_save_failure_is_reported_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("needs_user");  // root would write anyway
        QTest::newRow("folder in the file's place") << "dir-as-file" << false;
        QTest::newRow("file in the folder's place") << "file-as-dir" << false;
        QTest::newRow("read-only file") << "ro-file" << true;
        QTest::newRow("read-only folder") << "ro-folder" << true;
    }
    void settings_save_failure_is_reported()
    {
        QFETCH(QString, how);
        QFETCH(bool, needs_user);
        if (needs_user && test::running_as_root()) {
            test::rerun_as_nobody();
            return;
        }
        QTemporaryDir dir;
        const QString folder = dir.path() + "/settings";
        IniSettingsStore store(folder);
        QVERIFY(QDir().mkpath(folder));
        QString expected = "old";
        if (how == "dir-as-file") {
            QVERIFY(QDir().mkpath(folder + "/quoba.ini"));
            expected = "none";
        } else if (how == "file-as-dir") {
            QVERIFY(QDir(folder).removeRecursively());
            QFile f(folder);
            QVERIFY(f.open(QIODevice::WriteOnly));
            expected = "none";
        } else {
            QVERIFY(store.save("quoba", "Options", "font", "old"));
            const QString target = how == "ro-file" ? folder + "/quoba.ini" : folder;
            QVERIFY(QFile::setPermissions(target, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther));
        }

        QVERIFY(!store.save("quoba", "Options", "font", "new"));
        QCOMPARE(store.get("quoba", "Options", "font", "none"), expected);
        QCOMPARE(IniSettingsStore(folder).get("quoba", "Options", "font", "none"), expected);
        // Nothing left behind but what was there.
        if (how == "ro-folder" || how == "ro-file")
            QCOMPARE(QDir(folder).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden), QStringList{"quoba.ini"});
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    // Files written by QSettings read the same here, and files written here
    // read the same in QSettings (the study saver's script reads them too).
    void settings_file_is_the_qsettings_layout_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::newRow("plain") << "Options" << "studentname" << "STUDENT";
        QTest::newRow("blanks round it") << "70070" << "num_times" << " 4 ";
        QTest::newRow("key with a blank") << "Options" << "font name" << "Times New Roman";
        QTest::newRow("comma and semicolon") << "order" << "email" << "a,b;c=d";
        QTest::newRow("quotes and backslash") << "stuff" << "show#answers" << "say \"hi\" C:\\x";
        QTest::newRow("line breaks and tab") << "stuff" << "where" << "one\r\ntwo\tthree";
        QTest::newRow("beyond ASCII") << "Options" << "studentname" << QString::fromUtf8("Zo\u00eb \u4e2d\u6587");
        QTest::newRow("at sign first") << "Options" << "studentname" << "@home";
        QTest::newRow("empty") << "Options" << "studentname" << "";
        QTest::newRow("control character then digit") << "Options" << "studentname" << QString("a\x01" "2");
    }
    void settings_file_is_the_qsettings_layout()
    {
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, value);
        QTemporaryDir dir;
        {
            QSettings theirs(dir.filePath("theirs.ini"), QSettings::IniFormat);
            theirs.setValue(section + "/" + key, value);
            theirs.setValue("Other/kept", "yes");
        }
        QCOMPARE(IniSettingsStore(dir.path()).get("theirs", section, key, "none"), value);
        QCOMPARE(IniSettingsStore(dir.path()).get("theirs", "Other", "kept", "none"), "yes");

        IniSettingsStore ours(dir.path());
        QVERIFY(ours.save("ours", "Other", "kept", "yes"));
        QVERIFY(ours.save("ours", section, key, value));
        QSettings back(dir.filePath("ours.ini"), QSettings::IniFormat);
        QCOMPARE(back.status(), QSettings::NoError);
        QCOMPARE(back.value(section + "/" + key).toString(), value);
        QCOMPARE(back.value("Other/kept").toString(), "yes");
    }

    void settings_reads_need_no_temporary_folder()
    {
        QTemporaryDir dir;
        IniSettingsStore store(dir.path());
        QVERIFY(store.save("quoba", "Options", "studentname", "ANNE"));
        const QByteArray tmp = qgetenv("TMPDIR");
        const auto restore = qScopeGuard([&] { tmp.isNull() ? qunsetenv("TMPDIR") : qputenv("TMPDIR", tmp); });
        // Nothing can be made there, not even by root.
        qputenv("TMPDIR", "/proc");
        const QString fresh = IniSettingsStore(dir.path()).get("quoba", "Options", "studentname", "STUDENT");
        // A change by another writer is seen at the next read.
        QVERIFY(IniSettingsStore(dir.path()).save("quoba", "Options", "studentname", "BEN"));
        const QString changed = store.get("quoba", "Options", "studentname", "STUDENT");
        QCOMPARE(fresh, "ANNE");
        QCOMPARE(changed, "BEN");
    }

    void settings_that_are_no_ini_file_are_set_aside_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("random bytes") << literal_bytes("\x8f\xff\x01[\xfe\xc3(=\x9a\n\xb7\xe2\x28\xa1");
        QTest::newRow("UTF-16") << literal_bytes("\xff\xfe[\0O\0p\0]\0\n\0a\0=\0""1\0\n\0");
        QTest::newRow("NUL bytes") << literal_bytes("[Options]\nstudentname=AN\0NE\n");
    }
    void settings_that_are_no_ini_file_are_set_aside()
    {
        QFETCH(QByteArray, bytes);
        QTemporaryDir dir;
        const QString file = dir.filePath("quoba.ini");
        {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        }
        QStringList told;
        IniSettingsStore store(dir.path());
        store.set_trouble_handler([&told](const QString& text) { told << text; });
        QCOMPARE(store.get("quoba", "Options", "studentname", "STUDENT"), "STUDENT");
        QVERIFY(store.save("quoba", "Options", "studentname", "ANNE"));
        QCOMPARE(store.get("quoba", "Options", "studentname", "STUDENT"), "ANNE");
        QVERIFY(store.save("quoba", "Options", "font", "Arial"));
        QCOMPARE(IniSettingsStore(dir.path()).get("quoba", "Options", "studentname"), "ANNE");
        // Kept whole beside it, and told once.
        QFile bad(file + ".bad");
        QVERIFY(bad.open(QIODevice::ReadOnly));
        QCOMPARE(bad.readAll(), bytes);
        QCOMPARE(told.size(), 1);
        QVERIFY(told.first().contains(file + ".bad"));
    }

    void settings_folder_follows_the_environment()
    {
        qputenv("QUOBA_SETTINGS_DIR", "/tmp/quoba-settings-test");
        QCOMPARE(IniSettingsStore().folder(), "/tmp/quoba-settings-test");
        qunsetenv("QUOBA_SETTINGS_DIR");
        QVERIFY(IniSettingsStore().folder().endsWith("/quoba-tests"));
    }

    void document_addresses_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("address");
        QTest::newRow("relative file") << "quoba.htm" << "file:///work/prog/quoba.htm";
        QTest::newRow("file address") << "file:///opt/q/EULA.txt" << "file:///opt/q/EULA.txt";
        QTest::newRow("upper-case file address") << "FILE:///opt/q/adobe/blank.htm" << "file:///opt/q/adobe/blank.htm";
        QTest::newRow("folder") << "/opt/q/adobe" << "file:///opt/q/adobe";
        QTest::newRow("web") << "https://example.com/a?b=1&c=%23" << "https://example.com/a?b=1&c=%23";
        QTest::newRow("mail") << "mailto:x@example.com?subject=Hi there" << "mailto:x@example.com?subject=Hi%20there";
    }
    void document_addresses()
    {
        QFETCH(QString, target);
        QFETCH(QString, address);
        QCOMPARE(document_url(target, "/work/prog").toString(QUrl::FullyEncoded), address);
    }

    void message_box_buttons_and_title_data()
    {
        QTest::addColumn<int>("buttons");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("press");
        QTest::addColumn<int>("result");
        QTest::newRow("OK, program title") << int(MessageButtons::Ok) << "" << int(QMessageBox::Ok) << int(MessageResult::Ok);
        QTest::newRow("OK and Cancel") << int(MessageButtons::OkCancel) << "Submit Feedback"
                                       << int(QMessageBox::Cancel) << int(MessageResult::Cancel);
        QTest::newRow("Yes and No") << int(MessageButtons::YesNo) << "Question" << int(QMessageBox::No)
                                    << int(MessageResult::No);
    }
    void message_box_buttons_and_title()
    {
        QFETCH(int, buttons);
        QFETCH(QString, caption);
        QFETCH(int, press);
        QFETCH(int, result);
        QString title;
        on_next_box([&](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            QVERIFY(box);
            title = box->windowTitle();
            box->button(QMessageBox::StandardButton(press))->click();
        });
        QtDialogs dialogs;
        QCOMPARE(int(dialogs.message("Hello", MessageButtons(buttons), caption)), result);
        QCOMPARE(title, caption.isEmpty() ? QString::fromLatin1(kProgramTitle) : caption);
    }

    void enter_takes_the_default_button_data()
    {
        QTest::addColumn<int>("buttons");
        QTest::addColumn<int>("result");
        QTest::newRow("OK and Cancel") << int(MessageButtons::OkCancel) << int(MessageResult::Ok);
        QTest::newRow("Yes and No") << int(MessageButtons::YesNo) << int(MessageResult::Yes);
        QTest::newRow("Yes and No, No first") << int(MessageButtons::YesNoDefaultNo) << int(MessageResult::No);
    }
    void enter_takes_the_default_button()
    {
        QFETCH(int, buttons);
        QFETCH(int, result);
        on_next_box([](QWidget* w) { QTest::keyClick(w, Qt::Key_Return); });
        QtDialogs dialogs;
        QCOMPARE(int(dialogs.message("Clear?", MessageButtons(buttons))), result);
    }

    void boxes_show_markup_as_typed()
    {
        QtDialogs dialogs;
        QStringList shown;
        auto read_labels = [&shown](QWidget* w) {
            for (QLabel* l : w->findChildren<QLabel*>())
                if (l->text().contains("<b>x</b>"))
                    shown << (l->textFormat() == Qt::PlainText ? "plain" : "rich");
        };
        on_next_box([&](QWidget* w) {
            read_labels(w);
            qobject_cast<QMessageBox*>(w)->button(QMessageBox::Ok)->click();
        });
        dialogs.message("No history found for user <b>x</b>.");
        on_next_box([&](QWidget* w) {
            read_labels(w);
            w->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click();
        });
        dialogs.input("Name <b>x</b>?");
        QCOMPARE(shown, (QStringList{"plain", "plain"}));
    }

    void save_box_takes_a_typed_path()
    {
        QTemporaryDir dir;
        QtDialogs dialogs;
        QString offered, title;
        on_next_box([&](QWidget* w) {
            title = w->windowTitle();
            auto* name = w->findChild<QLineEdit*>("fileNameEdit");
            if (!name || w->focusWidget() != name) {
                qobject_cast<QFileDialog*>(w)->reject();
                QFAIL("the name field does not have the focus");
            }
            offered = name->text();
            name->setText(dir.filePath("kept"));
            QTest::keyClick(name, Qt::Key_Return);
        });
        // The suggestion's suffix is added to a name typed without one.
        QCOMPARE(dialogs.save_file_name("Save as PDF", dir.filePath("Results ANNA.pdf"), kPdfFilter),
                 dir.filePath("kept.pdf"));
        QCOMPARE(offered, "Results ANNA.pdf");
        QCOMPARE(title, "Save as PDF");
        on_next_box([](QWidget* w) { qobject_cast<QFileDialog*>(w)->reject(); });
        QCOMPARE(dialogs.save_file_name("Save as PDF", dir.filePath("Results ANNA.pdf"), kPdfFilter), QString());
    }

    void suggested_pdf_names_are_plain_names_data()
    {
        QTest::addColumn<QString>("student");
        QTest::addColumn<QString>("name");
        QTest::newRow("plain") << "JOHN SMITH" << "Results JOHN SMITH.pdf";
        QTest::newRow("apostrophe") << "ANNA O'BRIEN" << "Results ANNA O_BRIEN.pdf";
        QTest::newRow("folders") << "../../etc/passwd" << "Results ______etc_passwd.pdf";
        QTest::newRow("non-ASCII and a tab") << QString::fromUtf8("Zo\u00eb\tA") << "Results Zo_ A.pdf";
        QTest::newRow("no name") << "" << "Results.pdf";
        QTest::newRow("long") << QString(200, 'x') << "Results " + QString(72, 'x') + ".pdf";
    }
    void suggested_pdf_names_are_plain_names()
    {
        QFETCH(QString, student);
        QFETCH(QString, name);
        QCOMPARE(suggested_pdf_name("Results", student), name);
    }

    void input_box_returns_the_text_or_nothing()
    {
        QtDialogs dialogs;
        on_next_box([](QWidget* w) {
            w->findChild<QLineEdit*>()->setText("me@example.org");
            w->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        });
        QCOMPARE(dialogs.input("Please Enter your Email Address.", "Web Based Mail"), "me@example.org");
        on_next_box([](QWidget* w) {
            w->findChild<QLineEdit*>()->setText("typed");
            w->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click();
        });
        QCOMPARE(dialogs.input("Prompt", "Caption", "default"), QString());
    }

    // Without its web view module the program still runs: each page is
    // replaced by the reason, and page loads still complete.
    void missing_web_view_module_is_told_data()
    {
        QTest::addColumn<QByteArray>("module");  // file content; empty: no file
        QTest::newRow("no module") << QByteArray();
        QTest::newRow("not a library") << QByteArray("not an ELF file");
    }
    void missing_web_view_module_is_told()
    {
        QFETCH(QByteArray, module);
        QTemporaryDir folder;
        if (!module.isEmpty()) {
            QFile f(folder.filePath(web_view_module_name));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(module);
        }
        std::unique_ptr<BrowserView> view(create_web_browser_view(nullptr, nullptr, folder.path(), folder.path()));
        QVERIFY(view);
        auto* label = view->findChild<QLabel*>("page-view-unavailable");
        QVERIFY(label);
        QVERIFY(label->text().startsWith("Pages cannot be shown: "));
        QVERIFY(label->text().contains(web_view_module_name));
        QSignalSpy complete(view.get(), &BrowserView::document_complete);
        view->write_page("<p>question</p>");
        QVERIFY(!view->busy());
        QVERIFY(complete.wait(1000));
        QVERIFY(!view->form_fields(0).read);
    }

    // A screen reader sees the pages' text and inputs only when the engine
    // builds their tree; the program asks for it when accessibility is on.
    void page_accessibility_follows_qt_data()
    {
        QTest::addColumn<bool>("forced_on");
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QByteArray>("after");
        QTest::newRow("accessibility off") << false << QByteArray("--no-pings") << QByteArray("--no-pings");
        QTest::newRow("forced on, no flags") << true << QByteArray() << QByteArray("--force-renderer-accessibility");
        QTest::newRow("forced on, flags kept")
            << true << QByteArray("--no-pings") << QByteArray("--no-pings --force-renderer-accessibility");
        QTest::newRow("forced on, already asked")
            << true << QByteArray("--force-renderer-accessibility --no-pings")
            << QByteArray("--force-renderer-accessibility --no-pings");
    }
    void page_accessibility_follows_qt()
    {
        QFETCH(bool, forced_on);
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, after);
        const QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
        const QByteArray always = qgetenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON");
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", before);
        if (forced_on)
            qputenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
        else
            qunsetenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON");
        QVERIFY(!QAccessible::isActive());

        enable_page_accessibility();
        const QByteArray result = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags);
        if (always.isNull())
            qunsetenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON");
        else
            qputenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", always);
        QCOMPARE(result, after);
    }
};

QTEST_MAIN(TestServices)
#include "tst_services.moc"
