#include "platform/browser_view.h"

#include "platform/module_loader.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QMutex>
#include <QTimer>
#include <QUrlQuery>
#include <QVBoxLayout>

#include <unistd.h>

namespace quoba {

QString BrowserView::mail_link(const QUrl& url)
{
    // Addresses keep the characters they are made of; every other one is
    // escaped, so nothing in them starts a field of its own.
    QString link = QStringLiteral("mailto:") + QString::fromLatin1(QUrl::toPercentEncoding(url.path(QUrl::FullyDecoded), "@,+"));
    QStringList fields;
    const QUrlQuery query(url.query(QUrl::FullyEncoded));
    for (const auto& [key, value] : query.queryItems(QUrl::FullyDecoded)) {
        const QString name = key.toLower();
        if (name == QLatin1String("subject") || name == QLatin1String("cc") || name == QLatin1String("body"))
            fields << name + '=' + QString::fromLatin1(QUrl::toPercentEncoding(value));
    }
    if (!fields.isEmpty())
        link += '?' + fields.join('&');
    return link;
}

void prepare_web_engine()
{
    // Chromium will not run as root with its sandbox on.
    if (::geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    // The pages are local; nothing should reach for the network on its own,
    // nor may a page's peer connection (WebRTC) send UDP, which the view's
    // request guard never sees.
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    for (const char* f : {"--disable-background-networking", "--disable-component-update",
                          "--disable-domain-reliability", "--no-pings", "--disable-breakpad",
                          "--force-webrtc-ip-handling-policy=disable_non_proxied_udp"}) {
        if (!flags.contains(f)) {
            if (!flags.isEmpty())
                flags += ' ';
            flags += f;
        }
    }
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags);
}

void enable_page_accessibility()
{
    // Web content reaches a screen reader only when the engine builds its
    // accessibility tree, which it does not by itself here.
    if (!QAccessible::isActive() && qEnvironmentVariableIsEmpty("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"))
        return;
    static const char* const kFlag = "--force-renderer-accessibility";
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    if (flags.split(' ').contains(kFlag))
        return;
    if (!flags.isEmpty())
        flags += ' ';
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags + kFlag);
}

namespace {

// Shown in place of every page when the web view module is missing or
// broken: the windows go on working, and the student sees why pages are blank.
class UnavailableBrowserView : public BrowserView {
public:
    UnavailableBrowserView(QWidget* parent, const QString& why) : BrowserView(parent)
    {
        auto* layout = new QVBoxLayout(this);
        auto* label = new QLabel(QStringLiteral("Pages cannot be shown: %1").arg(why), this);
        label->setObjectName(QStringLiteral("page-view-unavailable"));
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignCenter);
        layout->addWidget(label);
    }
    void navigate(const QString&) override { complete(); }
    void write_page(const QString&) override { complete(); }
    bool busy() const override { return false; }
    bool has_element(const QString&) override { return false; }
    void set_click_handler(const QString&, std::function<void()>) override {}
    FormFields form_fields(int) override { return {}; }
    void take_focus() override { setFocus(Qt::OtherFocusReason); }
    bool print_page() override { return false; }
    void refresh() override { update(); }

private:
    void complete()
    {
        QTimer::singleShot(0, this, [this] { emit document_complete(); });
    }
};

struct LoadedModule {
    WebViewFactory factory = nullptr;
    QString error;
};

// Loading the engine after QApplication exists is what we want; its warning
// that it "seems to be initialized from a plugin" is not news to anyone.
QtMessageHandler previous_handler = nullptr;
void drop_plugin_notice(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtWarningMsg && message.startsWith(QLatin1String("Qt WebEngine seems to be initialized from a plugin")))
        return;
    if (previous_handler)
        previous_handler(type, context, message);
}

LoadedModule load_module(const QString& program_folder)
{
    // The notice comes from the first mapping, on whichever thread maps it.
    static QMutex once;
    QMutexLocker lock(&once);
    LoadedModule m;
    previous_handler = qInstallMessageHandler(drop_plugin_notice);
    m.factory = reinterpret_cast<WebViewFactory>(
        module_function(program_folder, web_view_module_name, web_view_factory_name, &m.error));
    qInstallMessageHandler(previous_handler);
    return m;
}

}  // namespace

void load_web_view_module(const QString& program_folder)
{
    // Mapped for good: the view made later opens the same library again.
    load_module(QDir(program_folder).absolutePath());
}

BrowserView* create_web_browser_view(QWidget* parent, DocumentOpener* opener, const QString& data_folder,
                                     const QString& program_folder)
{
    // One module per process; a folder that failed is not tried again.
    static QString loaded_from;
    static LoadedModule module;
    const QString folder = QDir(program_folder).absolutePath();
    if (!module.factory && (loaded_from != folder || module.error.isEmpty())) {
        enable_page_accessibility();  // the engine starts after this, with the first page
        loaded_from = folder;
        module = load_module(folder);
        if (!module.factory)
            qWarning("quoba: the page view cannot be loaded: %s", qPrintable(module.error));
    }
    if (module.factory)
        return module.factory(parent, opener, data_folder);
    return new UnavailableBrowserView(parent, module.error);
}

}  // namespace quoba
