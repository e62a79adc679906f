/*
 * Shows an exhibit's text in a read-only, unwrapped, fixed-pitch text box, and reads exhibit files
 * into text with uniform CR LF line ends. read_exhibit_text decodes a file as UTF-8, falling back
 * to Latin-1, and normalises its line ends. show_text turns those line ends back into single line
 * feeds before filling the box. The window hides rather than closes, so it can be filled again. A
 * hidden browser view of the same size, when the services can make one, sits behind the box and
 * follows it on resize.
 */
#include "session/exhibit_window.h"

#include "core/error_log.h"
#include "platform/browser_view.h"
#include "platform/services.h"
#include "ui/twips.h"
#include "ui/window_access.h"

#include <QFile>
#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringDecoder>

namespace quoba {

namespace {

// Lucida Console where it exists, else the first installed face that is
// truly fixed-pitch (some "Mono" faces are not).
QString fixed_pitch_family()
{
    // Candidates in order of preference, each of which must be both installed and fixed-pitch; the
    // system's fixed font comes second.
    QStringList wanted{QStringLiteral("Lucida Console"),
                       QFontDatabase::systemFont(QFontDatabase::FixedFont).family(),
                       QStringLiteral("DejaVu Sans Mono"), QStringLiteral("Liberation Mono"),
                       QStringLiteral("Courier New")};
    const QStringList installed = QFontDatabase::families();
    for (const QString& family : wanted)
        if (installed.contains(family) && QFontDatabase::isFixedPitch(family))
            return family;
    // With no candidate usable, any installed fixed-pitch face is taken, and with none at all the
    // generic name "monospace".
    for (const QString& family : installed)
        if (QFontDatabase::isFixedPitch(family))
            return family;
    return QStringLiteral("monospace");
}

}  // namespace

QString read_exhibit_text(const QString& path)
{
    QFile file(path);
    // A missing file and a file that cannot be opened raise different errors.
    if (!file.exists())
        throw RuntimeError::file_not_found();
    if (!file.open(QIODevice::ReadOnly))
        throw RuntimeError::path_file_access();
    const QByteArray bytes = file.readAll();
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8(bytes);
    // Invalid UTF-8 anywhere makes the whole file read as Latin-1, which maps every byte to one
    // character.
    if (utf8.hasError())
        text = QString::fromLatin1(bytes);
    // Line by line, each line ended by CR LF, whatever ended it in the file.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    // Lone CRs are converted only after CR LF pairs, so a pair never yields two breaks.
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // An empty file stays empty rather than becoming a lone CR LF.
    if (text.isEmpty())
        return text;
    // One trailing line end is dropped and a single CR LF is added back, so "a\nb\n" and "a\nb"
    // both give "a\r\nb\r\n".
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return text + QLatin1String("\r\n");
}

ExhibitWindow::ExhibitWindow(Services& services, QWidget* parent) : Form(parent, Qt::Window)
{
    setObjectName("Exhibit");
    setWindowTitle("Exhibit");
    resize(twips(10005), twips(5550));

    // Behind the text box, never filled.
    if (services.make_browser_view) {
        text2_ = services.make_browser_view(this);
        text2_->setObjectName("text2");
        text2_->setGeometry(twips_rect(120, 120, 9855, 5055));
        text2_->hide();
    }

    text1_ = new QPlainTextEdit(this);
    text1_->setObjectName("Text1");
    text1_->setGeometry(twips_rect(120, 120, 9855, 5055));
    text1_->setReadOnly(true);
    text1_->setAccessibleName("Exhibit text");
    text1_->setLineWrapMode(QPlainTextEdit::NoWrap);
    text1_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    text1_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Exhibits line up in columns: any fixed-pitch face will do.
    QFont fixed(fixed_pitch_family());
    fixed.setStyleHint(QFont::TypeWriter);
    fixed.setPointSizeF(9.75);
    text1_->setFont(fixed);

    command1_ = new QPushButton("&Close", this);
    command1_->setObjectName("Command1");
    // Centred on the design width and placed 60 twips below the text box's bottom edge (120 + 5055
    // = 5175).
    command1_->setGeometry(twips_rect((10005 - 1455) / 2, 5175 + 60, 1455, 255));
    connect(command1_, &QPushButton::clicked, this, &ExhibitWindow::close_click);
    close_on_escape(this, [this] { close_click(); });

    text_origin_ = text1_->pos();
    width_gap_ = width() - text1_->width();
    height_gap_ = height() - text1_->height();
    button_distance_ = height() - command1_->y();
    // Larger than the design size, so the first resize enlarges the window.
    setMinimumSize(twips(10125), twips(5955));
    center_form(this);
}

void ExhibitWindow::clear_text()
{
    text1_->clear();
}

void ExhibitWindow::show_text(const QString& text)
{
    // The box shows line feeds; CR LF would show as two breaks.
    QString shown = text;
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    // The trailing line end that read_exhibit_text adds is dropped too, so no empty last line
    // shows.
    if (shown.endsWith(QLatin1Char('\n')))
        shown.chop(1);
    text1_->setPlainText(shown);
    show();
    raise();
    update();
}

QString ExhibitWindow::text() const
{
    return text1_->toPlainText();
}

void ExhibitWindow::close_click()
{
    hide();
}

void ExhibitWindow::resizeEvent(QResizeEvent* e)
{
    Form::resizeEvent(e);
    if (isMinimized())
        return;
    text1_->setGeometry(text_origin_.x(), text_origin_.y(), width() - width_gap_, height() - height_gap_);
    // When present, the hidden view is kept on the same rectangle as the box.
    if (text2_)
        text2_->setGeometry(text1_->geometry());
    command1_->move((width() - command1_->width()) / 2, height() - button_distance_);
}

}  // namespace quoba
