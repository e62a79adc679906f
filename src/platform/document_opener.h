#pragma once
// Hands a file, folder, "file:///" address, web address or "mailto:" link to
// the desktop's handler. Never goes through a shell.

#include <QString>
#include <QUrl>

class QWidget;

namespace quoba {

struct Services;

enum class ShowMode { Normal = 1, Maximized = 3 };

// The address a target opens as: web and mail addresses as they are,
// "file:" addresses as files, anything else as a file name resolved against
// `current_folder`.
QUrl document_url(const QString& target, const QString& current_folder);

class DocumentOpener {
public:
    virtual ~DocumentOpener() = default;
    // False when the desktop could not hand the document on.
    virtual bool open_document(QWidget* owner, const QString& target, ShowMode mode) = 0;
};

class DesktopDocumentOpener : public DocumentOpener {
public:
    bool open_document(QWidget* owner, const QString& target, ShowMode mode) override;
};

// A file shipped beside the program (help, agreement, a bank's pictures):
// a relative name resolves against the program folder, never the current
// one. A missing file or a desktop that cannot open it is told to the user.
// True when the document was handed on.
bool open_shipped_document(const Services& services, QWidget* owner, const QString& name, ShowMode mode);

// The messages of open_shipped_document for the file at `path`.
QString missing_document_message(const QString& path);
QString unopened_document_message(const QString& path);

}  // namespace quoba
