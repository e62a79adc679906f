#include "shell/about_box.h"

#include <QUrl>

#include "core/app_state.h"
#include "platform/document_opener.h"
#include "platform/services.h"
#include "ui/twips.h"
#include "ui/window_access.h"

#include <QEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolTip>

namespace quoba {

AboutBox::AboutBox(AppState& state, Services& services, QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      state_(state), services_(services)
{
    expose_windows_to_accessibility();
    setObjectName("About1");
    setWindowTitle("About");
    setFixedSize(twips(5010), twips(4875));

    const TestInfo& t = state_.test_info;
    const QString crlf = "\r\n";
    text_ = "PRODUCT DETAILS:  (scroll down)" + crlf + "Part Number: " + t.bank_key + crlf + "Prod Name: " + t.title +
            crlf + "Version:   " + t.release + crlf + "Test Name: " + t.display_title + crlf +
            "E-mail:    " + t.author_address + crlf;

    text1_ = new QPlainTextEdit(this);
    text1_->setObjectName("Text1");
    text1_->setGeometry(twips_rect(120, 120, 4695, 3615));
    text1_->setFrameShape(QFrame::NoFrame);
    text1_->setReadOnly(true);
    text1_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QFont mono("Courier New");
    mono.setPointSizeF(8.25);
    text1_->setFont(mono);
    QPalette pal = text1_->palette();
    pal.setColor(QPalette::Base, QToolTip::palette().color(QPalette::ToolTipBase));
    pal.setColor(QPalette::Text, QToolTip::palette().color(QPalette::ToolTipText));
    text1_->setPalette(pal);
    QString shown = text_;
    text1_->setPlainText(shown.replace(crlf, "\n"));
    text1_->installEventFilter(this);
    text1_->setAccessibleName("Product details");

    auto* support = new QPushButton("&E-Mail Support", this);
    support->setObjectName("Command3");
    support->setGeometry(twips_rect(120, 3900, 2295, 495));
    close_ = new QPushButton("&Close", this);
    close_->setObjectName("Command1");
    close_->setGeometry(twips_rect(2520, 3900, 2295, 495));
    close_->setDefault(true);
    close_->setAutoDefault(true);
    connect(close_, &QPushButton::clicked, this, &AboutBox::close_click);
    connect(support, &QPushButton::clicked, this, &AboutBox::email_support_click);
    close_on_escape(this, [this] { close_click(); });
}

QString AboutBox::support_link() const
{
    const TestInfo& t = state_.test_info;
    const QString nl = "\r\n";
    const QString body = "Place question or comment here:" + nl.repeated(6) + "Test_Name=" + t.display_title + nl +
                         "Version:   " + t.release + "   Check for new versions regularly." + nl +
                         "Part_Number=" + t.bank_key + nl;
    // Every value encoded: a "#" in a title would otherwise end the link there.
    return "mailto:" + QString::fromLatin1(kSupportAddress) +
           "?subject=" + QString::fromLatin1(QUrl::toPercentEncoding("Assistance Requested")) +
           "&BODY=" + QString::fromLatin1(QUrl::toPercentEncoding(body));
}

void AboutBox::close_click()
{
    hide();
    deleteLater();
}

void AboutBox::email_support_click()
{
    services_.opener->open_document(this, support_link(), ShowMode::Normal);
}

bool AboutBox::eventFilter(QObject* watched, QEvent* e)
{
    // The details are not for editing: focus goes on to Close.
    if (watched == text1_ && e->type() == QEvent::FocusIn)
        close_->setFocus();
    return QWidget::eventFilter(watched, e);
}

}  // namespace quoba
