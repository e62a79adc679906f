#include "shell/loading_window.h"

#include "ui/twips.h"

#include <QLabel>

namespace quoba {

LoadingWindow::LoadingWindow(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName("loading");
    setFixedSize(twips(3810), twips(2205));
    QFont bold = font();
    bold.setPointSize(18);
    bold.setBold(true);
    const char* captions[] = {"Please Wait,", "Loading ......"};
    for (int i = 0; i < 2; ++i) {
        auto* label = new QLabel(QString::fromLatin1(captions[i]), this);
        label->setObjectName(QString("Label%1").arg(i + 1));
        label->setFont(bold);
        label->setAlignment(Qt::AlignCenter);
        label->setGeometry(twips_rect(120, 360 + i * 720, 3570, 600));
    }
}

}  // namespace quoba
