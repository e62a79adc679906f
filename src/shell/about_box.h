#pragma once
// The product-details box.

#include <QString>
#include <QWidget>

class QPlainTextEdit;
class QPushButton;

namespace quoba {

struct AppState;
struct Services;

inline constexpr const char* kSupportAddress = "support@quobatests.example";

// Designer name "About1": the window's objectName, as its controls keep theirs.
class AboutBox : public QWidget {
    Q_OBJECT
public:
    AboutBox(AppState& state, Services& services, QWidget* parent = nullptr);

    // The details text, lines ended by CR LF.
    QString details_text() const { return text_; }
    // The support mail link.
    QString support_link() const;

    void close_click();
    void email_support_click();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    AppState& state_;
    Services& services_;
    QString text_;
    QPlainTextEdit* text1_ = nullptr;
    QPushButton* close_ = nullptr;
};

}  // namespace quoba
