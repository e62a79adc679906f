#pragma once
// The browser view on Qt WebEngine. Built into its own module (see
// create_web_browser_view), so only the module and the benchmarks include it.

#include "platform/browser_view.h"

#include <QMap>
#include <QUrl>

#include <memory>

class QTemporaryDir;
class QVBoxLayout;
class QWebEngineProfile;
class QWebEngineView;

namespace quoba {

class QuobaWebPage;
class LocalFileGuard;

class WebBrowserView : public BrowserView {
    Q_OBJECT
public:
    WebBrowserView(QWidget* parent, DocumentOpener* opener, const QString& data_folder);
    ~WebBrowserView() override;

    void navigate(const QString& address) override;
    void write_page(const QString& html) override;
    bool busy() const override { return busy_; }
    bool has_element(const QString& id) override;
    void set_click_handler(const QString& id, std::function<void()> handler) override;
    FormFields form_fields(int timeout_ms = 2000) override;
    void take_focus() override;
    bool print_page() override;
    QByteArray page_pdf(int timeout_ms = 60000) override;
    void refresh() override;

    // Pages larger than this (as the data address setHtml builds) are
    // loaded from a temporary file instead.
    static constexpr qsizetype max_inline_page = 2 * 1024 * 1024 - 4096;

private:
    friend class QuobaWebPage;
    friend class LocalFileGuard;

    void ensure_engine();
    void attach_page();
    void replace_page();
    void page_missed_limit();
    void begin_page();
    void load_address(const QString& address);
    void load_written(const QString& html);
    void on_load_finished();
    void apply_handler(const QString& id);
    void on_click(const QString& message);
    bool may_open(const QUrl& url) const;
    void open_link(const QUrl& url);
    QVariant run_script(const QString& script, int timeout_ms, bool* ok);

    DocumentOpener* opener_;
    QUrl base_url_;
    QString data_root_;          // canonical data folder, ending in '/'
    QString temp_root_;          // canonical folder of the large pages
    QUrl navigated_;             // the file navigate() loads
    QVBoxLayout* layout_;
    QWebEngineView* view_ = nullptr;
    QuobaWebPage* page_ = nullptr;
    bool busy_ = false;
    bool loaded_ = false;        // a page has finished loading
    quint64 generation_ = 0;     // counts pages, so stale clicks are dropped
    QString click_tag_;          // console prefix of our click reports
    bool awaiting_start_ = false;  // our load has not reported its start yet
    std::function<void()> request_;  // loads the current page (again, into a new page)
    int attempts_ = 0;               // loads of the current page that missed the limit
    QMap<QString, std::function<void()>> handlers_;
    std::unique_ptr<QTemporaryDir> temp_dir_;
};

}  // namespace quoba
