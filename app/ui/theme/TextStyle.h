#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <optional>

class QWidget;

// A text style as the screens use it: colour, size and weight, each optional
// (an unset part is inherited from the widget it is applied to).
struct TextStyle {
    std::optional<QColor> color;
    std::optional<qreal> size;  // logical pixels
    std::optional<int> weight;  // QFont::Weight
    QString family;             // empty: the platform's default

    // The base font with the set parts of this style laid over it.
    QFont font(const QFont& base) const;
    // Sets font and text colour of a widget (label, button, field).
    void applyTo(QWidget* widget) const;

    TextStyle withColor(const QColor& c) const {
        TextStyle s = *this;
        s.color = c;
        return s;
    }
    TextStyle withWeight(int w) const {
        TextStyle s = *this;
        s.weight = w;
        return s;
    }
    // Font only: the text colour then comes from the window's palette and
    // follows a theme switch.
    TextStyle withoutColor() const {
        TextStyle s = *this;
        s.color.reset();
        return s;
    }
    TextStyle withSize(qreal px) const {
        TextStyle s = *this;
        s.size = px;
        return s;
    }
};

// A colour as style sheets write it: rgba(r,g,b,alpha 0-255).
QString cssColor(const QColor& c);
