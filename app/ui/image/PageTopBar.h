#pragma once

#include <QColor>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

class QHBoxLayout;
class QLabel;
class QPushButton;

// The top bar of the picture and web pages: a leading control, a centred
// title and trailing actions on a plain (possibly transparent) ground.
class PageTopBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 56;

    // No background colour: the bar is transparent.
    explicit PageTopBar(std::optional<QColor> background, QColor foreground, QWidget* parent = nullptr);

    void setTitle(const QString& title);
    QString title() const;
    QLabel* titleLabel() const { return _title; }
    // A text or symbol button; its object name is the given one.
    QPushButton* addLeading(const QString& text, const QString& objectName, std::function<void()> onTap);
    QPushButton* addAction(const QString& text, const QString& objectName, std::function<void()> onTap,
                           const QString& tooltip = {});

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    QPushButton* _button(const QString& text, const QString& objectName, std::function<void()> onTap);

    std::optional<QColor> _background;
    QColor _foreground;
    QHBoxLayout* _leading;
    QHBoxLayout* _actions;
    QLabel* _title;
};
