#pragma once

#include <QAbstractButton>
#include <functional>

// The small painted glyph buttons of the category screens' top bars.
class CategoryBarButton : public QAbstractButton {
    Q_OBJECT
public:
    enum class Glyph { Check, Help };

    CategoryBarButton(Glyph glyph, const QString& tooltip, std::function<void()> onTap, QWidget* parent = nullptr);

    QSize sizeHint() const override { return {40, 40}; }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    Glyph _glyph;
};
