#include "platform/web_browser_view.h"

#include "platform/document_opener.h"

#include <algorithm>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QOpenGLContext>
#include <QPageLayout>
#include <QPageSize>
#include <QQuickWindow>
#include <QPrintDialog>
#include <QPointer>
#include <QPrinter>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStringConverter>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>
#include <QWebEngineHistory>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineView>

// Qt's own hook for the context that web pages share with the widgets; Qt
// WebEngine sets it itself only when linked into the program from the start.
QT_BEGIN_NAMESPACE
Q_GUI_EXPORT QOpenGLContext* qt_gl_global_share_context();
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext* context);
QT_END_NAMESPACE

namespace quoba {

namespace {

// The engine is loaded after QApplication exists, so the share context it
// looks for is made here, before its first profile, as its own start-up
// would have made it. (It draws no page; see below.)
void ensure_share_context()
{
    if (qt_gl_global_share_context())
        return;
    auto* context = new QOpenGLContext;
    context->create();  // set even when this fails, as the engine expects one
    qt_gl_set_global_share_context(context);
    qAddPostRoutine([] {
        QOpenGLContext* c = qt_gl_global_share_context();
        qt_gl_set_global_share_context(nullptr);
        delete c;
    });
}

// The pages are plain documents. Drawn in software they need no OpenGL
// set-up for each new window (tens of ms each where there is no GPU) and
// take less memory. Set before the engine draws its first page.
void draw_pages_in_software()
{
    static bool done = false;
    if (!done)
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    done = true;
}

QString js_string(const QString& s)
{
    const QByteArray a = QJsonDocument(QJsonArray{s}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(a.mid(1, a.size() - 2));
}

// Length of the data address setHtml would build (percent-encoded UTF-8).
qsizetype inline_length(const QByteArray& utf8)
{
    qsizetype n = 64;
    for (char c : utf8) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
                           || c == '-' || c == '.' || c == '_' || c == '~';
        n += plain ? 1 : 3;
    }
    return n;
}

// A page loaded from a file needs its own base so relative pictures still
// come from the data folder. Placed after a doctype so the mode stays.
QString with_base(const QString& html, const QUrl& base)
{
    if (html.contains(QLatin1String("<base"), Qt::CaseInsensitive))
        return html;
    const QString tag = "<base href=\"" + base.toString(QUrl::FullyEncoded).toHtmlEscaped() + "\">";
    static const QRegularExpression doctype(QStringLiteral("^\\s*<!doctype[^>]*>"),
                                            QRegularExpression::CaseInsensitiveOption);
    const auto m = doctype.match(html);
    const qsizetype at = m.hasMatch() ? m.capturedEnd() : 0;
    return html.left(at) + tag + html.mid(at);
}

// The text of a small HTML file, decoded as a browser would: by its
// byte-order mark or its own charset. False for anything else.
bool read_html_file(const QString& path, QString* html)
{
    static const QRegularExpression html_name(QStringLiteral("\\.html?$"), QRegularExpression::CaseInsensitiveOption);
    if (!html_name.match(path).hasMatch())
        return false;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly) || f.size() > WebBrowserView::max_inline_page / 3)
        return false;
    const QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError)
        return false;
    const auto encoding = QStringConverter::encodingForHtml(bytes);
    const bool ascii = std::all_of(bytes.cbegin(), bytes.cend(), [](char c) { return uchar(c) < 0x80; });
    if (!encoding && !ascii)
        return false;  // the engine knows more charsets than we do
    QStringDecoder decode(encoding.value_or(QStringConverter::Latin1));
    *html = decode(bytes);
    return !decode.hasError() && inline_length(html->toUtf8()) <= WebBrowserView::max_inline_page;
}

// True when `path` names something inside `folder` (both canonical, the
// folder ending in '/'), links resolved so none leads outside.
bool inside_folder(const QString& path, const QString& folder)
{
    if (folder.isEmpty())
        return false;
    const QString real = QFileInfo(path).canonicalFilePath();
    return !real.isEmpty() && real.startsWith(folder);
}

QString canonical_folder(const QString& folder)
{
    const QString real = QFileInfo(folder).canonicalFilePath();
    if (real.isEmpty())
        return QString();
    return real.endsWith('/') ? real : real + '/';
}

// Runs in the page's own world before any of the page's script (a world of
// its own costs every page a few ms). Only a real click on a link (one the
// page did not handle itself) is reported, and the page never follows it.
// Script cannot click for the user (isTrusted), and the report goes out
// through the console function taken before the page could replace it,
// with a tag the page never sees. Where a click lands is the page's to
// choose in any world: it draws the links.
const char* link_script = R"JS((function (tag) {
  'use strict';
  var report = console.log.bind(console);
  window.addEventListener('click', function (e) {
    if (!e.isTrusted || e.defaultPrevented) return;
    var n = e.target;
    while (n && !(n.nodeType === 1 && (n.localName === 'a' || n.localName === 'area') && n.hasAttribute('href')))
      n = n.parentNode;
    if (!n) return;
    e.preventDefault();
    report(tag + n.href);
  }, false);
})(%1);)JS";

const char* form_script = R"JS((function () {
  var f = document.forms['frm'] || null;
  function find(n) {
    if (f) return f.elements.namedItem(n);
    var l = document.getElementsByName(n);
    return l.length > 1 ? l : (l[0] || document.getElementById(n));
  }
  function list(g) {
    if (!g) return [];
    if (g instanceof Element) return [g];
    return g;
  }
  function first(g) { var l = list(g); return l.length ? l[0] : null; }
  var radio = -1, r = list(find('radio1'));
  for (var i = 0; i < r.length; ++i) if (r[i].checked) { radio = i; break; }
  var checked = [false];
  for (var k = 1; k <= 6; ++k) { var b = first(find('ans' + k)); checked.push(!!(b && b.checked)); }
  var t = first(find('txt_fill'));
  var text = t && t.value !== undefined && t.value !== null ? String(t.value) : '';
  return { radio: radio, checked: checked, text: text };
})())JS";

}  // namespace

// Pages reach nothing beyond what the view gives them: written pages
// (data:, about:) and, from disk, only what the view put there: pictures of
// the data folder, its own temporary pages and the file navigate() was
// given. Every other scheme is refused, the network's (http, WebSocket...)
// and the program's compiled-in resources alike. Script reads of files are
// requests of another kind and fail.
class LocalFileGuard : public QWebEngineUrlRequestInterceptor {
public:
    explicit LocalFileGuard(QObject* parent) : QWebEngineUrlRequestInterceptor(parent) {}
    void set_owner(WebBrowserView* owner) { owner_ = owner; }

    void interceptRequest(QWebEngineUrlRequestInfo& info) override
    {
        const QUrl url = info.requestUrl();
        const QString scheme = url.scheme().toLower();
        if (scheme == QLatin1String("data") || scheme == QLatin1String("about"))
            return;
        if (scheme != QLatin1String("file")) {
            info.block(true);
            return;
        }
        if (!owner_) {  // a page kept for the next view loads nothing from disk
            info.block(true);
            return;
        }
        const QString path = url.toLocalFile();
        bool allowed = false;
        switch (info.resourceType()) {
        case QWebEngineUrlRequestInfo::ResourceTypeMainFrame:
            allowed = inside_folder(path, owner_->temp_root_)
                      || url.adjusted(QUrl::RemoveFragment | QUrl::RemoveQuery) == owner_->navigated_;
            break;
        case QWebEngineUrlRequestInfo::ResourceTypeImage:
        case QWebEngineUrlRequestInfo::ResourceTypeFavicon:
            allowed = inside_folder(path, owner_->data_root_);
            break;
        default:  // script reads (fetch, XMLHttpRequest), frames, scripts, styles
            break;
        }
        info.block(!allowed);
    }

private:
    WebBrowserView* owner_ = nullptr;
};

// Keeps links out of the view and reports our click handlers.
class QuobaWebPage : public QWebEnginePage {
public:
    QuobaWebPage(QWebEngineProfile* profile, QObject* parent)
        : QWebEnginePage(profile, parent), guard_(new LocalFileGuard(this)),
          link_tag_(QStringLiteral("quoba-link:%1:").arg(QRandomGenerator::global()->generate64(), 16, 16, QChar('0')))
    {
        setUrlRequestInterceptor(guard_);
        // Our link script. It stays with the page from one owner to the
        // next: changed while a kept page was still loading, it could miss
        // the next document. The owner decides where a reported link goes.
        QWebEngineScript links;
        links.setName(QStringLiteral("quoba-links"));
        links.setWorldId(QWebEngineScript::MainWorld);
        links.setInjectionPoint(QWebEngineScript::DocumentCreation);
        links.setRunsOnSubFrames(true);
        links.setSourceCode(QString::fromLatin1(link_script).arg(js_string(link_tag_)));
        scripts().insert(links);
        connect(this, &QWebEnginePage::loadFinished, this, [this](bool ok) {
            file_shown_ = ok && !file_url_.isEmpty();
            ++loads_;
            if (!awaiting_start_) {
                load_pending_ = false;
                watchdog_.stop();
            }
        });
        connect(this, &QWebEnginePage::loadStarted, this, [this] { awaiting_start_ = false; });
        watchdog_.setSingleShot(true);
        connect(&watchdog_, &QTimer::timeout, this, [this] {
            hung_ = true;
            if (on_missed_limit_)
                on_missed_limit_();
        });
    }

    // Every load goes through these two, so a load that never ends is seen.
    void load_html(const QString& html, const QUrl& base)
    {
        begin_load();
        setHtml(html, base);
    }
    void load_url(const QUrl& url)
    {
        begin_load();
        load(url);
    }
    // An HTML file written into the page. Asking for the same file with the
    // same text again, once it has finished, needs no new load.
    void show_file(const QString& html, const QUrl& url)
    {
        file_html_ = html;
        file_url_ = url;
        file_shown_ = false;
        load_html(html, url);
    }
    bool shows_file(const QString& html, const QUrl& url) const
    {
        return file_shown_ && file_url_ == url && file_html_ == html;
    }
    // Anything else is about to be loaded.
    void forget_file()
    {
        file_html_.clear();
        file_url_.clear();
        file_shown_ = false;
    }
    // Loads finished in this page (and so, at most, in its page process).
    int loads() const { return loads_; }
    // The view that shows the page; null while the page waits for the next one.
    void set_owner(WebBrowserView* owner)
    {
        owner_ = owner;
        guard_->set_owner(owner);
    }

    // A page whose script never yields holds its renderer for good: a load
    // or a question that has not come back within the limit marks the page
    // as hung, and whoever holds it is told, to drop it with its renderer.
    static constexpr int limit_ms = 10000;
    bool hung() const { return hung_; }
    void mark_hung() { hung_ = true; }
    void set_on_missed_limit(std::function<void()> f) { on_missed_limit_ = std::move(f); }
    // Asks a loaded page for an answer within the limit (one question,
    // asked only when the page is kept for the next view).
    void check_answers()
    {
        if (load_pending_)
            return;  // the load's own limit runs
        watchdog_.start(limit_ms);
        runJavaScript(QStringLiteral("0"), [page = QPointer<QuobaWebPage>(this)](const QVariant&) {
            if (page && !page->load_pending_)
                page->watchdog_.stop();
        });
    }

protected:
    bool acceptNavigationRequest(const QUrl&, NavigationType type, bool is_main_frame) override
    {
        // The page itself only ever comes from the view (a typed load): links
        // reach the opener through the click script, and script, forms,
        // history and reloads never replace the page the user answers.
        if (is_main_frame)
            return type == NavigationTypeTyped;
        // Frames may load what they hold, but not move on by themselves.
        return type == NavigationTypeTyped || type == NavigationTypeOther;
    }

    // No windows: a clicked link already went to the opener.
    QWebEnginePage* createWindow(WebWindowType) override { return nullptr; }

    // Script raises no dialogs: an alert shows nothing, a question is
    // answered no, and leaving the page is never held back (the engine asks
    // that through this function, with its own text). No file choosers either.
    void javaScriptAlert(const QUrl&, const QString&) override {}
    bool javaScriptConfirm(const QUrl&, const QString& message) override
    {
        return message == QCoreApplication::translate(
                   "QWebEnginePage", "Are you sure you want to leave this page? Changes that you made may not be saved.");
    }
    bool javaScriptPrompt(const QUrl&, const QString&, const QString&, QString*) override { return false; }
    QStringList chooseFiles(FileSelectionMode, const QStringList&, const QStringList&) override { return {}; }

    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message,
                                  int line, const QString& source) override
    {
        if (!owner_)
            return;
        if (message.startsWith(link_tag_)) {
            owner_->open_link(QUrl(message.mid(link_tag_.size())));
            return;
        }
        if (message.startsWith(owner_->click_tag_)) {
            owner_->on_click(message.mid(owner_->click_tag_.size()));
            return;
        }
        QWebEnginePage::javaScriptConsoleMessage(level, message, line, source);
    }

private:
    void begin_load()
    {
        awaiting_start_ = true;
        load_pending_ = true;
        watchdog_.start(limit_ms);
    }

    LocalFileGuard* guard_;
    WebBrowserView* owner_ = nullptr;
    const QString link_tag_;  // console prefix of the link script's reports
    QString file_html_;
    QUrl file_url_;
    bool file_shown_ = false;
    int loads_ = 0;
    QTimer watchdog_;
    bool awaiting_start_ = false;  // the end of an earlier load is not ours
    bool load_pending_ = false;
    bool hung_ = false;
    std::function<void()> on_missed_limit_;
};

namespace {

// One profile for the process, so every view's pages share the engine's
// renderer set-up; and the engine of the last view closed, kept for the
// next: a new quiz then starts without a new page process. A view is kept
// only when no other is open, so answer and picture windows give their
// memory back when they close.
struct SharedEngine {
    QWebEngineProfile* profile = nullptr;
    QWebEngineView* spare = nullptr;
    int open_views = 0;
    // The last HTML file navigated to: in practice the blank page each
    // question window starts from. The kept view shows it while it waits,
    // so the next window's first navigation has nothing left to load.
    QString last_file_html;
    QUrl last_file_url;
    // The last page written, and the page being made ready to replace the
    // kept view's page (see renew_spare_page).
    QString last_written_html;
    QUrl last_written_base;
    QuobaWebPage* fresh = nullptr;
};

// A closed view frees its engine's objects over the next moments; the C
// library keeps freed memory for reuse unless told to give it back.
void give_back_freed_memory_soon()
{
#ifdef __GLIBC__
    static bool pending = false;
    if (pending || QCoreApplication::closingDown())
        return;
    pending = true;
    QTimer::singleShot(1000, qApp, [] {
        pending = false;
        malloc_trim(0);
    });
#endif
}

SharedEngine& shared_engine()
{
    static SharedEngine engine;
    return engine;
}

// `later` from inside the page's own signals.
void drop_fresh_page(bool later = false)
{
    SharedEngine& e = shared_engine();
    if (e.fresh && later)
        e.fresh->deleteLater();
    else
        delete e.fresh;
    e.fresh = nullptr;
}

// A kept view whose page misses its limit is not kept: its renderer may be
// stuck in the page's script for good.
void drop_spare()
{
    SharedEngine& e = shared_engine();
    if (!e.spare)
        return;
    drop_fresh_page(true);
    e.spare->deleteLater();  // from inside its page's own timer
    e.spare = nullptr;
    give_back_freed_memory_soon();
}

// A page process keeps what its pages leave behind (script and document
// heaps, caches) for reuse: after a quiz of many pages it holds tens of MB
// more than at its first. So the kept view of a long quiz gets a new page,
// and with it a new process, made ready out of sight while the student is
// between quizzes: it lays out the last page written once (so the next
// quiz's first page finds its fonts and code warm), then the blank page,
// and only then takes the old page's place. A quiz that starts before that
// keeps the old page.
constexpr int kLoadsBeforeRenewal = 20;

void renew_spare_page(QWebEngineProfile* profile)
{
    SharedEngine& e = shared_engine();
    auto* old = e.spare ? static_cast<QuobaWebPage*>(e.spare->page()) : nullptr;
    if (!old || e.fresh || old->loads() < kLoadsBeforeRenewal || e.last_written_html.isEmpty()
        || e.last_file_url.isEmpty())
        return;
    auto* fresh = new QuobaWebPage(profile, nullptr);
    e.fresh = fresh;
    fresh->set_on_missed_limit([] { drop_fresh_page(true); });
    QObject::connect(fresh, &QWebEnginePage::loadFinished, fresh, [fresh](bool) {
        SharedEngine& e = shared_engine();
        if (e.fresh != fresh)
            return;
        if (!fresh->shows_file(e.last_file_html, e.last_file_url)) {
            if (fresh->loads() == 1)
                fresh->show_file(e.last_file_html, e.last_file_url);
            else
                drop_fresh_page(true);  // the blank page did not load
            return;
        }
        if (!e.spare) {
            drop_fresh_page(true);
            return;
        }
        e.fresh = nullptr;
        fresh->set_on_missed_limit(drop_spare);
        QPointer<QWebEnginePage> worn = e.spare->page();
        fresh->setParent(e.spare);
        e.spare->setPage(fresh);
        delete worn.data();  // unless the view already did
        give_back_freed_memory_soon();
    });
    fresh->load_html(e.last_written_html, e.last_written_base);
}

QWebEngineProfile* shared_profile()
{
    SharedEngine& e = shared_engine();
    if (e.profile)
        return e.profile;
    e.profile = new QWebEngineProfile;  // off the record: nothing stored on disk
    e.profile->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
    e.profile->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
    auto* s = e.profile->settings();
    // Needed for pictures from disk at all; LocalFileGuard decides which.
    s->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, true);
    s->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    s->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    s->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    // Peer connections get no addresses of this machine (the start-up flags
    // also keep them off UDP, where the request guard cannot see).
    s->setAttribute(QWebEngineSettings::WebRTCPublicInterfacesOnly, true);
    // The kept view goes while the widgets still exist: after the event loop,
    // or, where the application ends without one, it stays to the end of
    // the process, as its profile then does.
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, e.profile, [] {
        SharedEngine& e = shared_engine();
        delete e.fresh;
        e.fresh = nullptr;
        delete e.spare;
        e.spare = nullptr;
    });
    // Registered after the engine's own clean-up, so it runs first: the
    // profile goes before the engine, once no page needs it.
    qAddPostRoutine([] {
        SharedEngine& e = shared_engine();
        drop_fresh_page();
        if (e.spare || e.open_views > 0)
            return;
        delete e.profile;
        e.profile = nullptr;
    });
    return e.profile;
}

}  // namespace

WebBrowserView::WebBrowserView(QWidget* parent, DocumentOpener* opener, const QString& data_folder)
    : BrowserView(parent), opener_(opener), layout_(new QVBoxLayout(this))
{
    const QString folder = QDir(data_folder.isEmpty() ? QDir::currentPath() : data_folder).absolutePath();
    base_url_ = QUrl::fromLocalFile(folder.endsWith('/') ? folder : folder + '/');
    data_root_ = canonical_folder(folder);
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(0);
    click_tag_ = QStringLiteral("quoba-click:%1:").arg(QRandomGenerator::global()->generate64(), 16, 16, QChar('0'));
}

WebBrowserView::~WebBrowserView()
{
    if (!view_)
        return;
    SharedEngine& e = shared_engine();
    --e.open_views;
    if (e.spare || e.open_views > 0 || !e.profile || QCoreApplication::closingDown() || page_->hung()) {
        delete view_;
        give_back_freed_memory_soon();
    } else {
        disconnect(page_, nullptr, this, nullptr);
        disconnect(view_, nullptr, this, nullptr);
        page_->set_owner(nullptr);
        page_->set_on_missed_limit(drop_spare);
        page_->triggerAction(QWebEnginePage::Stop);
        if (!e.last_file_url.isEmpty() && !page_->shows_file(e.last_file_html, e.last_file_url))
            page_->show_file(e.last_file_html, e.last_file_url);
        else
            page_->check_answers();
        layout_->removeWidget(view_);
        view_->hide();
        view_->setParent(nullptr);
        e.spare = view_;
        renew_spare_page(e.profile);
    }
    view_ = nullptr;
    page_ = nullptr;
}

void WebBrowserView::ensure_engine()
{
    if (view_)
        return;
    ensure_share_context();
    draw_pages_in_software();
    QWebEngineProfile* profile = shared_profile();
    SharedEngine& e = shared_engine();
    if (e.spare) {
        drop_fresh_page();
        view_ = e.spare;
        e.spare = nullptr;
        view_->setParent(this);
        page_ = static_cast<QuobaWebPage*>(view_->page());
    } else {
        view_ = new QWebEngineView(this);
        view_->setContextMenuPolicy(Qt::NoContextMenu);
        page_ = new QuobaWebPage(profile, view_);  // goes with the view
        view_->setPage(page_);
    }
    ++e.open_views;
    attach_page();
    layout_->addWidget(view_);
    view_->show();
    setFocusProxy(view_);
}

void WebBrowserView::attach_page()
{
    page_->set_owner(this);
    page_->set_on_missed_limit([this] { page_missed_limit(); });
    connect(page_, &QWebEnginePage::loadStarted, this, [this] { awaiting_start_ = false; });
    connect(page_, &QWebEnginePage::loadFinished, this, [this](bool) {
        // The end of a load begun before ours (a kept page's) is not ours.
        if (!awaiting_start_)
            on_load_finished();
    });
}

// A new page, and so a new renderer, in place of one that missed its limit.
// The old one goes with its renderer (deleted later: this may run inside
// its own timer).
void WebBrowserView::replace_page()
{
    QuobaWebPage* old = page_;
    disconnect(old, nullptr, this, nullptr);
    old->set_owner(nullptr);
    old->set_on_missed_limit(nullptr);
    page_ = new QuobaWebPage(shared_profile(), view_);
    attach_page();
    view_->setPage(page_);
    old->deleteLater();
    loaded_ = false;
    give_back_freed_memory_soon();
}

// Our load has not finished within the limit. The request goes to a new
// page once (the old page's script may have held the renderer); should it
// miss again, the page itself never yields, and a short notice stands in.
void WebBrowserView::page_missed_limit()
{
    replace_page();
    if (!busy_)
        return;
    awaiting_start_ = true;
    ++attempts_;
    if (attempts_ == 1 && request_) {
        request_();
        return;
    }
    shared_engine().last_written_html.clear();  // never renewed into a spare
    if (attempts_ <= 2) {
        page_->load_html(QStringLiteral("<html><body><p id=\"page-not-shown\">This page did not finish loading in time.</p></body></html>"),
                         base_url_);
        return;
    }
    awaiting_start_ = false;
    busy_ = false;
    emit document_complete();
}

void WebBrowserView::begin_page()
{
    ensure_engine();
    if (page_->hung())
        replace_page();
    ++generation_;
    handlers_.clear();
    busy_ = true;
    awaiting_start_ = true;
    attempts_ = 0;
}

void WebBrowserView::navigate(const QString& address)
{
    begin_page();
    request_ = [this, address] { load_address(address); };
    request_();
}

void WebBrowserView::load_address(const QString& address)
{
    QUrl url;
    static const QRegularExpression file_scheme(QStringLiteral("^file://"), QRegularExpression::CaseInsensitiveOption);
    if (file_scheme.match(address).hasMatch()) {
        // The path after "FILE://" is a plain path: "#" or "%" are part of the name.
        const QString path = address.mid(7);
        url = QFileInfo::exists(path) || !QUrl(address).isValid() ? QUrl::fromLocalFile(path) : QUrl(address);
    } else if (QDir::isAbsolutePath(address)) {
        url = QUrl::fromLocalFile(address);
    }
    // Local files only: anything else shows an empty page.
    if (!url.isLocalFile()) {
        navigated_.clear();
        page_->forget_file();
        page_->load_html(QString(), base_url_);
        return;
    }
    navigated_ = url.adjusted(QUrl::RemoveFragment | QUrl::RemoveQuery);
    // An HTML file is written in as a page with its own address as base: it
    // shows the same, and stays in the page process the written pages use.
    // Loading it as a file would move the page to a process of its own and
    // back at the next written page, a new process each time.
    QString html;
    if (read_html_file(url.toLocalFile(), &html)) {
        navigated_.clear();
        SharedEngine& e = shared_engine();
        e.last_file_html = html;
        e.last_file_url = url;
        if (page_->shows_file(html, url)) {
            // Already there (a kept view): finished, as a load would report it.
            awaiting_start_ = false;
            QTimer::singleShot(0, this, [this, gen = generation_] {
                if (gen == generation_)
                    on_load_finished();
            });
            return;
        }
        page_->show_file(html, url);
        return;
    }
    page_->forget_file();
    page_->load_url(url);
}

void WebBrowserView::write_page(const QString& html)
{
    begin_page();
    request_ = [this, html] { load_written(html); };
    request_();
}

void WebBrowserView::load_written(const QString& html)
{
    const QByteArray utf8 = html.toUtf8();
    page_->forget_file();
    if (inline_length(utf8) <= max_inline_page) {
        SharedEngine& e = shared_engine();
        e.last_written_html = html;
        e.last_written_base = base_url_;
        page_->load_html(html, base_url_);
        return;
    }
    if (!temp_dir_) {
        temp_dir_ = std::make_unique<QTemporaryDir>();
        temp_root_ = temp_dir_->isValid() ? canonical_folder(temp_dir_->path()) : QString();
    }
    const QString name = temp_dir_->filePath(QStringLiteral("page%1.htm").arg(generation_));
    QFile::remove(temp_dir_->filePath(QStringLiteral("page%1.htm").arg(generation_ - 1)));
    // Written whole or not at all: a cut-off page is never shown as the page.
    QSaveFile f(name);
    f.setDirectWriteFallback(false);
    // The byte-order mark makes the text UTF-8 whatever the page declares.
    const QByteArray body = "\xEF\xBB\xBF" + with_base(html, base_url_).toUtf8();
    if (!temp_dir_->isValid() || !f.open(QIODevice::WriteOnly) || f.write(body) != body.size() || !f.commit()) {
        const QString why = temp_dir_->isValid() ? f.errorString() : temp_dir_->errorString();
        qWarning("quoba: page not written to %s: %s", qPrintable(name), qPrintable(why));
        page_->load_html(QStringLiteral("<html><body><p id=\"page-not-shown\">This page could not be shown: %1</p></body></html>")
                             .arg(why.toHtmlEscaped()),
                         base_url_);
        return;
    }
    navigated_.clear();
    page_->load_url(QUrl::fromLocalFile(name));
}

void WebBrowserView::on_load_finished()
{
    // A blocked link or form also reports a (failed) load; only ours count.
    if (!busy_)
        return;
    busy_ = false;
    loaded_ = true;
    // Nothing goes back in the page's own history, and each entry holds a
    // whole written page (and may keep it alive for going back): a quiz of
    // hundreds of pages would pile them up.
    page_->history()->clear();
    for (auto it = handlers_.cbegin(); it != handlers_.cend(); ++it)
        apply_handler(it.key());
    emit document_complete();
}

void WebBrowserView::apply_handler(const QString& id)
{
    const QString tag = click_tag_ + QString::number(generation_) + ':';
    page_->runJavaScript(QStringLiteral(
        "(function(id, tag){ var e = document.getElementById(id); if (!e) return false;"
        " e.onclick = function(){ console.log(tag + id); return false; }; return true; })(%1, %2)")
                             .arg(js_string(id), js_string(tag)));
}

void WebBrowserView::set_click_handler(const QString& id, std::function<void()> handler)
{
    handlers_[id] = std::move(handler);
    if (view_ && !busy_)
        apply_handler(id);
}

void WebBrowserView::on_click(const QString& message)
{
    const qsizetype colon = message.indexOf(':');
    if (colon < 0 || message.left(colon).toULongLong() != generation_)
        return;
    const QString id = message.mid(colon + 1);
    const quint64 gen = generation_;
    // Out of the engine's own call: the handler may wait on the page.
    QTimer::singleShot(0, this, [this, id, gen] {
        if (gen != generation_)
            return;
        const auto it = handlers_.constFind(id);
        if (it != handlers_.cend() && *it) {
            const auto handler = *it;  // the handler may replace the page
            handler();
        }
    });
}

bool WebBrowserView::may_open(const QUrl& url) const
{
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("mailto"))
        return true;
    // The program's own documents: files in the data folder.
    return url.isLocalFile() && QFileInfo(url.toLocalFile()).isFile() && inside_folder(url.toLocalFile(), data_root_);
}

void WebBrowserView::open_link(const QUrl& url)
{
    if (!may_open(url))
        return;
    // A mail link hands over its recipients, subject, copies and text only
    // (an attachment named by the page is not the student's choice).
    const QString target = url.scheme().compare(QLatin1String("mailto"), Qt::CaseInsensitive) == 0
                               ? mail_link(url)
                               : url.toString();
    QTimer::singleShot(0, this, [this, target] {
        if (opener_)
            opener_->open_document(this, target, ShowMode::Normal);
    });
}

QVariant WebBrowserView::run_script(const QString& script, int timeout_ms, bool* ok)
{
    *ok = false;
    if (!view_ || !loaded_ || page_->hung())
        return {};
    QuobaWebPage* const asked = page_;
    const quint64 gen = generation_;
    struct Wait {
        QEventLoop loop;
        bool done = false;
        QVariant result;
    };
    auto wait = std::make_shared<Wait>();
    std::weak_ptr<Wait> weak = wait;
    page_->runJavaScript(script, [weak](const QVariant& v) {
        if (auto w = weak.lock()) {
            w->done = true;
            w->result = v;
            w->loop.quit();
        }
    });
    if (!wait->done) {
        QTimer timer;
        timer.setSingleShot(true);
        connect(&timer, &QTimer::timeout, &wait->loop, &QEventLoop::quit);
        timer.start(std::max(timeout_ms, 0));
        wait->loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    *ok = wait->done;
    // A loaded page that does not answer is stuck in its own script: the
    // next page goes to a new one (and nothing more is asked of this one).
    if (!*ok && timeout_ms >= 1000 && page_ == asked && gen == generation_ && !busy_)
        page_->mark_hung();
    return wait->result;
}

bool WebBrowserView::has_element(const QString& id)
{
    bool ok = false;
    const QVariant v = run_script(QStringLiteral("document.getElementById(%1) !== null").arg(js_string(id)), 2000, &ok);
    return ok && v.toBool();
}

FormFields WebBrowserView::form_fields(int timeout_ms)
{
    FormFields fields;
    bool ok = false;
    const QVariantMap m = run_script(QString::fromLatin1(form_script), timeout_ms, &ok).toMap();
    if (!ok || m.isEmpty())
        return fields;
    fields.read = true;
    fields.radio_checked = m.value("radio").toInt();
    const QVariantList checked = m.value("checked").toList();
    for (int i = 1; i < int(fields.checked.size()) && i < checked.size(); ++i)
        fields.checked[i] = checked[i].toBool();
    fields.fill_text = m.value("text").toString();
    return fields;
}

void WebBrowserView::take_focus()
{
    if (view_)
        view_->setFocus(Qt::OtherFocusReason);
    else
        setFocus(Qt::OtherFocusReason);
}

bool WebBrowserView::print_page()
{
    if (!view_ || !loaded_)
        return false;
    // The engine paints into the printer after print() returns; the printer
    // lives until it reports (or the view goes), even should this wait end first.
    auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
    QPrintDialog dialog(printer.get(), this);
    if (dialog.exec() != QDialog::Accepted)
        return true;
    if (!view_)
        return false;
    connect(view_, &QWebEngineView::printFinished, view_, [printer](bool) {}, Qt::SingleShotConnection);
    struct Wait {
        QEventLoop loop;
        bool finished = false;
        bool success = false;
    };
    auto wait = std::make_shared<Wait>();
    std::weak_ptr<Wait> weak = wait;
    connect(view_, &QWebEngineView::printFinished, view_, [weak](bool ok) {
        if (auto w = weak.lock()) {
            w->finished = true;
            w->success = ok;
            w->loop.quit();
        }
    }, Qt::SingleShotConnection);
    connect(view_, &QObject::destroyed, &wait->loop, &QEventLoop::quit);
    view_->print(printer.get());
    if (!wait->finished) {
        QTimer::singleShot(5 * 60 * 1000, &wait->loop, &QEventLoop::quit);
        wait->loop.exec();
    }
    return wait->finished && wait->success;
}

QByteArray WebBrowserView::page_pdf(int timeout_ms)
{
    if (!page_ || !loaded_)
        return {};
    struct Wait {
        QEventLoop loop;
        bool finished = false;
        QByteArray pdf;
    };
    // The engine may answer after this wait has ended: it then finds no one.
    auto wait = std::make_shared<Wait>();
    std::weak_ptr<Wait> weak = wait;
    const QPageLayout layout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(15, 15, 15, 15),
                             QPageLayout::Millimeter);
    connect(page_, &QObject::destroyed, &wait->loop, &QEventLoop::quit);
    page_->printToPdf([weak](const QByteArray& pdf) {
        if (auto w = weak.lock()) {
            w->finished = true;
            w->pdf = pdf;
            w->loop.quit();
        }
    }, layout);
    if (!wait->finished) {
        QTimer::singleShot(timeout_ms, &wait->loop, &QEventLoop::quit);
        wait->loop.exec();
    }
    return wait->finished ? wait->pdf : QByteArray();
}

void WebBrowserView::refresh()
{
    if (view_)
        view_->update();
    update();
}

}  // namespace quoba

// The module's one entry point (see create_web_browser_view).
extern "C" Q_DECL_EXPORT quoba::BrowserView* quoba_create_web_browser_view(QWidget* parent,
                                                                          quoba::DocumentOpener* opener,
                                                                          const QString& data_folder)
{
    return new quoba::WebBrowserView(parent, opener, data_folder);
}
