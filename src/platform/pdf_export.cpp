#include "platform/pdf_export.h"

#include "core/safe_file.h"
#include "platform/browser_view.h"
#include "platform/dialogs.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>
#include <QFileInfo>
#include <QPrintDialog>
#include <QPrinter>

namespace quoba {

QString suggested_pdf_name(const QString& what, const QString& student)
{
    QString name = (what + QLatin1Char(' ') + student).simplified();
    for (QChar& c : name) {
        const char16_t u = c.unicode();
        const bool plain = (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9')
            || u == u' ' || u == u'-' || u == u'_';
        if (!plain)
            c = QLatin1Char('_');
    }
    name = name.left(80).trimmed();
    if (name.isEmpty())
        name = QStringLiteral("document");
    return name + QStringLiteral(".pdf");
}

bool write_pdf_file(const QString& path, const QByteArray& pdf, QString* why)
{
    if (!pdf.startsWith("%PDF")) {
        if (why)
            *why = QStringLiteral("the document could not be made");
        return false;
    }
    return replace_file_whole(path, {pdf}, Durability::Synced, why);
}

QString save_pdf_with_dialog(Dialogs& dialogs, const QString& folder, const QString& suggested,
                             const std::function<QByteArray()>& make)
{
    const QString path = dialogs.save_file_name(QStringLiteral("Save as PDF"), QDir(folder).filePath(suggested),
                                                QString::fromLatin1(kPdfFilter));
    if (path.isEmpty())
        return QString();
    QString why;
    QByteArray pdf;
    try {
        pdf = make();
    } catch (...) {
        pdf.clear();
    }
    if (write_pdf_file(path, pdf, &why))
        return path;
    dialogs.message("The PDF was not saved to \"" + QDir::toNativeSeparators(path) + "\": " + why + ".",
                    MessageButtons::Ok, QString::fromLatin1(kPdfNotSavedTitle));
    return QString();
}

namespace {

// Writes `html` into a hidden view made for it, waits until it has loaded
// (pictures too) and hands it to `use` with the time left; the view goes
// afterwards. False when the page did not load in time.
bool with_written_page(const std::function<BrowserView*(QWidget*)>& make_view, QWidget* parent,
                       const QString& html, int limit_ms, const std::function<void(BrowserView&, int)>& use)
{
    if (!make_view)
        return false;
    QPointer<BrowserView> view = make_view(parent);
    if (!view)
        return false;
    view->hide();
    const QDeadlineTimer deadline(limit_ms);
    bool complete = false;
    QEventLoop loop;
    QObject::connect(view, &BrowserView::document_complete, &loop, [&] {
        complete = true;
        loop.quit();
    });
    QObject::connect(view, &QObject::destroyed, &loop, &QEventLoop::quit);
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    view->write_page(html);
    // A view may report at once, from within write_page.
    if (!complete && view) {
        limit.start(limit_ms);
        loop.exec();
    }
    const bool loaded = view && complete && !deadline.hasExpired();
    if (loaded)
        use(*view, static_cast<int>(std::max<qint64>(1, deadline.remainingTime())));
    delete view.data();
    return loaded;
}

}  // namespace

QByteArray html_pdf(const std::function<BrowserView*(QWidget*)>& make_view, QWidget* parent, const QString& html,
                    int limit_ms)
{
    QByteArray pdf;
    with_written_page(make_view, parent, html, limit_ms,
                      [&pdf](BrowserView& view, int left_ms) { pdf = view.page_pdf(left_ms); });
    return pdf;
}

bool print_painted(QWidget* parent, const std::function<bool(QPagedPaintDevice&)>& paint)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(QPageSize(QPageSize::A4));
    QPrintDialog dialog(&printer, parent);
    if (dialog.exec() != QDialog::Accepted)
        return true;
    return paint(printer);
}

}  // namespace quoba
