#include "platform/dialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>

namespace quoba {

namespace {
QString caption_or_title(const QString& caption)
{
    return caption.isEmpty() ? QString::fromLatin1(kProgramTitle) : caption;
}
}  // namespace

MessageResult QtDialogs::message(const QString& text, MessageButtons buttons, const QString& caption)
{
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(caption_or_title(caption));
    box.setTextFormat(Qt::PlainText);
    box.setText(text);
    switch (buttons) {
    case MessageButtons::Ok:
        box.setStandardButtons(QMessageBox::Ok);
        box.exec();
        return MessageResult::Ok;
    case MessageButtons::OkCancel:
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        box.setDefaultButton(QMessageBox::Ok);
        return box.exec() == QMessageBox::Ok ? MessageResult::Ok : MessageResult::Cancel;
    case MessageButtons::YesNo:
    case MessageButtons::YesNoDefaultNo:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(buttons == MessageButtons::YesNo ? QMessageBox::Yes : QMessageBox::No);
        return box.exec() == QMessageBox::Yes ? MessageResult::Yes : MessageResult::No;
    }
    return MessageResult::Ok;
}

QString QtDialogs::input(const QString& prompt, const QString& caption, const QString& default_value)
{
    QInputDialog box(QApplication::activeWindow());
    box.setWindowTitle(caption_or_title(caption));
    box.setInputMode(QInputDialog::TextInput);
    box.setLabelText(prompt);
    box.setTextValue(default_value);
    // The prompt may carry text the user typed earlier: never read it as markup.
    for (QLabel* label : box.findChildren<QLabel*>())
        label->setTextFormat(Qt::PlainText);
    return box.exec() == QDialog::Accepted ? box.textValue() : QString();
}

QString QtDialogs::save_file_name(const QString& caption, const QString& suggested, const QString& filter)
{
    // Qt's own dialog, the same on every desktop: the name field has the
    // focus, so a typed path and Enter save.
    QFileDialog box(QApplication::activeWindow(), caption_or_title(caption), suggested, filter);
    box.setOption(QFileDialog::DontUseNativeDialog);
    box.setAcceptMode(QFileDialog::AcceptSave);
    box.setFileMode(QFileDialog::AnyFile);
    const QString suffix = QFileInfo(suggested).suffix();
    if (!suffix.isEmpty())
        box.setDefaultSuffix(suffix);
    if (box.exec() != QDialog::Accepted || box.selectedFiles().isEmpty())
        return QString();
    return box.selectedFiles().constFirst();
}

}  // namespace quoba
