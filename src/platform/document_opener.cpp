#include "platform/document_opener.h"

#include "platform/dialogs.h"
#include "platform/services.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace quoba {

QUrl document_url(const QString& target, const QString& current_folder)
{
    const QString t = target.trimmed();
    static const QRegularExpression scheme(QStringLiteral("^([A-Za-z][A-Za-z0-9+.-]*):"));
    const auto m = scheme.match(t);
    // A one-letter scheme is a drive letter, not an address.
    if (m.hasMatch() && m.captured(1).size() > 1) {
        const QString name = m.captured(1).toLower();
        if (name == QLatin1String("file")) {
            QString path = t.mid(5);
            while (path.startsWith(QLatin1String("//")))
                path.remove(0, 1);
            return QUrl::fromLocalFile(QDir::cleanPath(QDir(current_folder).absoluteFilePath(path)));
        }
        return QUrl(t, QUrl::TolerantMode);
    }
    return QUrl::fromLocalFile(QDir::cleanPath(QDir(current_folder).absoluteFilePath(QDir::fromNativeSeparators(t))));
}

bool DesktopDocumentOpener::open_document(QWidget*, const QString& target, ShowMode)
{
    // The desktop decides how its handler shows the document.
    return QDesktopServices::openUrl(document_url(target, QDir::currentPath()));
}

QString missing_document_message(const QString& path)
{
    return QStringLiteral("Cannot open %1: the file is missing.  Reinstall Quoba Tests to restore it.")
        .arg(QDir::toNativeSeparators(path));
}

QString unopened_document_message(const QString& path)
{
    return QStringLiteral("Cannot open %1: this computer has no program set up to show it.")
        .arg(QDir::toNativeSeparators(path));
}

bool open_shipped_document(const Services& services, QWidget* owner, const QString& name, ShowMode mode)
{
    const QString path =
        QDir::cleanPath(QDir(services.program_folder).absoluteFilePath(QDir::fromNativeSeparators(name)));
    if (!QFileInfo(path).isFile()) {
        services.dialogs->message(missing_document_message(path));
        return false;
    }
    if (!services.opener->open_document(owner, path, mode)) {
        services.dialogs->message(unopened_document_message(path));
        return false;
    }
    return true;
}

}  // namespace quoba
