#pragma once
// Saving documents as PDF files, and printing pages the program draws
// itself with the same painting, so the paper shows what the file shows.

#include <QByteArray>
#include <QString>

#include <functional>

class QPagedPaintDevice;
class QWidget;

namespace quoba {

class BrowserView;
class Dialogs;

inline constexpr const char* kPdfFilter = "PDF files (*.pdf)";
inline constexpr const char* kPdfNotSavedTitle = "PDF Not Saved";

// A name the file dialog offers: `what`, a blank and the student's name,
// with anything but ASCII letters, digits, blanks, '-' and '_' made '_', no
// more than 80 characters, and ".pdf". Only ever a suggestion in the dialog.
QString suggested_pdf_name(const QString& what, const QString& student);

// Replaces the file at `path` with `pdf` whole (a failure leaves the old file
// as it was, and no partial file). False, with the reason in `why`.
bool write_pdf_file(const QString& path, const QByteArray& pdf, QString* why = nullptr);

// Asks where to save with the file dialog (starting at `suggested` in
// `folder`), then has `make` draw the PDF and writes it. A PDF that could not
// be made or written is told in a message box. The path written; "" when
// the dialog was cancelled or the file not written.
QString save_pdf_with_dialog(Dialogs& dialogs, const QString& folder, const QString& suggested,
                             const std::function<QByteArray()>& make);

// Writes `html` into a page view made for it (hidden, a child of `parent`),
// waits until it has loaded, pictures and all (at most `limit_ms`), and
// gives the page as a PDF; empty when the page did not load or print.
QByteArray html_pdf(const std::function<BrowserView*(QWidget*)>& make_view, QWidget* parent, const QString& html,
                    int limit_ms = 60000);

// Shows the print dialog, then has `paint` draw the pages on the printer.
// False when printing failed; a cancelled dialog is not a failure.
bool print_painted(QWidget* parent, const std::function<bool(QPagedPaintDevice&)>& paint);

}  // namespace quoba
