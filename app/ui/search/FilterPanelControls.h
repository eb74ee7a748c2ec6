#pragma once

#include <QAbstractButton>
#include <QColor>
#include <functional>
#include <optional>

// The button over the search list that opens one of the filter panels: the
// text and an arrow (up while open), in the secondary colour while open or
// highlighted. It takes an equal share of its row.
class SearchFilterButton : public QAbstractButton {
    Q_OBJECT
public:
    SearchFilterButton(const QString& text, std::function<void()> onTap, QWidget* parent = nullptr);

    void setState(const QString& text, bool open, bool highlighted);
    bool isOpen() const { return _open; }
    bool isHighlighted() const { return _highlighted; }
    QColor foreground() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    std::function<void()> _onTap;
    bool _open = false;
    bool _highlighted = false;
};

// A choice chip of the filter panels: selected chips show the secondary
// colour on a 20 % tint of it, others the given text colour on the canvas
// colour. A tap runs onTap whether the chip is selected or not.
class FilterDatePeriodButton : public QAbstractButton {
    Q_OBJECT
public:
    FilterDatePeriodButton(const QString& text, bool selected, std::function<void()> onTap,
                           std::optional<QColor> textColor = std::nullopt, QWidget* parent = nullptr);

    bool isSelected() const { return _selected; }
    void setSelected(bool selected);
    void setTextColor(std::optional<QColor> color);
    QColor foreground() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    bool _selected;
    std::optional<QColor> _textColor;
};

class QLabel;
// A bold title of the given pixel size.
QLabel* buildBoldLabel(const QString& text, int pixelSize, QWidget* parent);

// Hides the on-screen keyboard: the focused text field lets go.
void hideKeyboard();
