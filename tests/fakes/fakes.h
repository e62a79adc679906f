#pragma once
// Fakes of the platform layer for window tests: they record what the
// program asked for and answer as the test scripted.

#include "fakes/fake_study_store.h"
#include "platform/browser_view.h"
#include "platform/cursor.h"
#include "platform/dialogs.h"
#include "platform/process_launcher.h"
#include "platform/screensaver_installer.h"
#include "platform/document_opener.h"
#include "platform/services.h"
#include "platform/settings_store.h"
#include "platform/window_closer.h"

#include <QList>
#include <QMap>
#include <QStringList>

namespace quoba::test {

class FakeSettingsStore : public SettingsStore {
public:
    QString get(const QString& app, const QString& section, const QString& key,
                const QString& fallback = QString()) const override;
    bool save(const QString& app, const QString& section, const QString& key, const QString& value) override;
    void remove(const QString& app, const QString& section, const QString& key) override;

    QMap<QString, QString> values;  // "app/section/key" -> value
    bool fail_writes = false;       // every save fails and stores nothing
};

struct ShownMessage {
    QString text;
    MessageButtons buttons;
    QString caption;  // as shown: the program's title when none was given
};

class FakeDialogs : public Dialogs {
public:
    MessageResult message(const QString& text, MessageButtons buttons = MessageButtons::Ok,
                          const QString& caption = QString()) override;
    QString input(const QString& prompt, const QString& caption = QString(),
                  const QString& default_value = QString()) override;
    QString save_file_name(const QString& caption, const QString& suggested, const QString& filter) override;

    QList<ShownMessage> messages;
    QList<ShownMessage> inputs;              // prompt, caption
    QList<MessageResult> message_answers;    // taken in order; the default button when empty
    QStringList input_answers;               // taken in order; "" when empty
    QStringList save_suggestions;            // the suggested path of each file dialog
    QStringList save_answers;                // taken in order; "" (cancelled) when empty
};

struct OpenedDocument {
    QString target;
    ShowMode mode;
};

class FakeDocumentOpener : public DocumentOpener {
public:
    bool open_document(QWidget* owner, const QString& target, ShowMode mode) override;
    QList<OpenedDocument> opened;
    bool result = true;  // false: the desktop has no handler
};

class FakeCursor : public Cursor {
public:
    void set_busy(bool b) override { busy = b; history << (b ? "busy" : "normal"); }
    void set_visible(bool v) override { visible = v; history << (v ? "shown" : "hidden"); }
    bool busy = false;
    bool visible = true;
    QStringList history;
};

class FakeWindowCloser : public WindowCloser {
public:
    void close_windows_titled(const QString& fragment) override { fragments << fragment; }
    QStringList fragments;
};

class FakeBrowserView : public BrowserView {
    Q_OBJECT
public:
    using BrowserView::BrowserView;
    void navigate(const QString& address) override;
    void write_page(const QString& html) override;
    // Busy for `busy_polls` more calls, then done; each write starts
    // `busy_polls_per_write` of them, as a real engine is busy a while.
    bool busy() const override
    {
        if (busy_polls <= 0)
            return false;
        --busy_polls;
        return true;
    }
    bool has_element(const QString& id) override { return page.contains("id=\"" + id + "\""); }
    void set_click_handler(const QString& id, std::function<void()> handler) override { handlers[id] = std::move(handler); }
    FormFields form_fields(int) override { ++form_reads; return fields; }
    void take_focus() override
    {
        ++focus_count;
        setFocus(Qt::OtherFocusReason);
    }
    bool print_page() override
    {
        ++print_count;
        printed_while_busy = printed_while_busy || busy_polls > 0;
        return print_result;
    }
    QByteArray page_pdf(int) override
    {
        ++pdf_count;
        pdf_pages << page;
        return pdf;
    }
    void refresh() override { ++refresh_count; }

    // Test side: a click on an element with a handler.
    void click(const QString& id);

    QStringList addresses;
    QString page;
    int pages_written = 0;
    QMap<QString, std::function<void()>> handlers;
    FormFields fields;
    int focus_count = 0;
    int print_count = 0;
    bool print_result = true;
    int refresh_count = 0;
    mutable int busy_polls = 0;
    int busy_polls_per_write = 0;
    // False: a navigation never reports complete (a view that hangs).
    bool complete_navigation = true;
    bool printed_while_busy = false;
    int form_reads = 0;
    int pdf_count = 0;
    QStringList pdf_pages;  // the page on show at each page_pdf
    QByteArray pdf = "%PDF-1.4 fake";  // what page_pdf gives (empty: it failed)
};

struct LaunchedProgram {
    QString program;
    QStringList arguments;
    QString working_folder;
};

class FakeProcessLauncher : public ProcessLauncher {
public:
    bool start_detached(const QString& program, const QStringList& arguments, const QString& working_folder) override
    {
        launched.append({program, arguments, working_folder});
        if (on_start)
            on_start(launched.last());
        return result;
    }
    QList<LaunchedProgram> launched;
    bool result = true;
    // Runs as the program "runs": a test can write its result files here.
    std::function<void(const LaunchedProgram&)> on_start;
};

class FakeScreensaverInstaller : public ScreensaverInstaller {
public:
    Outcome install(const QString& companion_path, QString* message) override
    {
        installed << companion_path;
        if (message)
            *message = outcome_message;
        return outcome;
    }
    QStringList installed;
    Outcome outcome = Outcome::Installed;
    QString outcome_message;
};

// A clock that stands still until the test moves it.
class FakeClock : public Clock {
public:
    QDateTime now() const override { return time; }
    qint64 monotonic_ms() const override { return monotonic; }
    QDateTime time = QDateTime(QDate(2026, 1, 2), QTime(10, 0, 0));
    qint64 monotonic = 0;
};

// A full set of fakes and the Services that point at them.
struct FakePlatform {
    FakePlatform();
    FakeSettingsStore settings;
    FakeDialogs dialogs;
    FakeDocumentOpener opener;
    FakeCursor cursor;
    FakeWindowCloser closer;
    FakeClock clock;
    Random random;
    FakeProcessLauncher launcher;
    FakeScreensaverInstaller screensaver_installer;
    FakeStudyStore study;
    QList<FakeBrowserView*> views;
    int busy_polls_per_write = 0;  // given to each new view
    QList<int> end_requests;  // codes passed to end_process
    Services services;
};

}  // namespace quoba::test
