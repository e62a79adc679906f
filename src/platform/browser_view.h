#pragma once
// The embedded browser view in which question, answer and picture pages are
// shown. Windows use only this interface; tests use a fake.

#include "core/form_fields.h"

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <QWidget>

#include <array>
#include <functional>

namespace quoba {

class DocumentOpener;

class BrowserView : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    ~BrowserView() override = default;

    // Loads a local file ("FILE://" + a full path, a file address or a full
    // path); any other address gives an empty page. document_complete follows.
    // Pages may load pictures from the data folder only; script cannot read
    // files or open windows, and only a user's click on a link leaves the
    // page: http, https, mailto and files of the data folder go to the
    // document opener, anything else is dropped.
    virtual void navigate(const QString& address) = 0;
    // Replaces the document by this whole page, kept as it is. Relative
    // pictures resolve against the data folder.
    virtual void write_page(const QString& html) = 0;
    // True while the view is still loading.
    virtual bool busy() const = 0;
    // True when the document has an element with this id.
    virtual bool has_element(const QString& id) = 0;
    // A click on the element calls `handler` on the user-interface thread.
    virtual void set_click_handler(const QString& id, std::function<void()> handler) = 0;
    // Reads the form fields back, waiting at most `timeout_ms`.
    virtual FormFields form_fields(int timeout_ms = 2000) = 0;
    // Gives the page the keyboard focus.
    virtual void take_focus() = 0;
    // Prints the page as rendered, with the print dialog. False on failure
    // (a cancelled dialog is not a failure).
    virtual bool print_page() = 0;
    // The page as rendered, as a PDF of A4 pages, waiting at most
    // `timeout_ms` for it; empty when no page has loaded or it failed.
    virtual QByteArray page_pdf(int timeout_ms = 60000)
    {
        Q_UNUSED(timeout_ms);
        return {};
    }
    // Repaints.
    virtual void refresh() = 0;

    // The address a clicked mail link hands to the mail program: its
    // recipients, and of its fields only subject, cc and body, each escaped
    // anew; anything else (attach, bcc, to...) is dropped.
    static QString mail_link(const QUrl& url);

signals:
    // A page or address finished loading.
    void document_complete();
};

// Call once before QApplication is created: keeps the web engine off the
// network and, for root only, turns off Chromium's sandbox (it refuses to
// start as root with it on).
void prepare_web_engine();

// Turns on the accessibility tree of web pages, so a screen reader sees their
// text and inputs, when Qt accessibility is active or forced on
// (QT_LINUX_ACCESSIBILITY_ALWAYS_ON). Takes effect only before the engine
// starts; create_web_browser_view calls it before loading the engine.
void enable_page_accessibility();

// The real view lives in a module of its own beside the program, so the web
// engine is mapped only when the first view is made, never at start-up.
inline constexpr const char* web_view_module_name = "quoba_webview.so";
// The module's factory, exported as a C symbol.
inline constexpr const char* web_view_factory_name = "quoba_create_web_browser_view";
using WebViewFactory = BrowserView* (*)(QWidget* parent, DocumentOpener* opener, const QString& data_folder);

// Maps the module in `program_folder` and its libraries, so the first
// create_web_browser_view finds them mapped; the engine does not start.
// Callable on any thread: mapping the engine's libraries takes a moment the
// event loop need not wait for.
void load_web_view_module(const QString& program_folder);

// Creates the real view from the module in `program_folder`; the engine
// itself starts only when the first page needs it. When the module cannot
// be loaded, the view says so in place of every page.
BrowserView* create_web_browser_view(QWidget* parent, DocumentOpener* opener, const QString& data_folder,
                                     const QString& program_folder);

}  // namespace quoba
