#pragma once

#include <QWidget>

namespace quoba {

// "Please Wait," while the bank loads.
// Designer name "loading": the window's objectName, as its controls keep theirs.
class LoadingWindow : public QWidget {
    Q_OBJECT
public:
    explicit LoadingWindow(QWidget* parent = nullptr);
};

}  // namespace quoba
