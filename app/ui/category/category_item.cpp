#include "ui/category/category_item.h"

#include "ui/theme/ThemeManager.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

namespace category_item {

QWidget* buildCategoryIconView(QWidget* parent, const QString& name, const std::optional<QString>& icon,
                               bool withSub, std::optional<QColor> selectedColor, bool isSelected) {
    return new CategoryIconView(parent, name, icon, withSub, selectedColor, isSelected);
}

QWidget* buildCategoryItemForSelect(QWidget* parent, int position, const Category& category, bool isSelected,
                                    const CategoryTap& onTap, const QColor& color, ItemOptions options) {
    auto* cell = new CategoryItemCell(parent, position, category, isSelected, color, std::move(options));
    cell->setOnTap(onTap);
    return cell;
}

}  // namespace category_item

CategoryIconView::CategoryIconView(QWidget* parent, QString name, std::optional<QString> icon, bool withSub,
                                   std::optional<QColor> selectedColor, bool isSelected)
    : QWidget(parent),
      _name(std::move(name)),
      _icon(std::move(icon)),
      _withSub(withSub),
      _selectedColor(std::move(selectedColor)),
      _selected(isSelected) {
    setFixedSize(kSize, kSize);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void CategoryIconView::paintEvent(QPaintEvent*) {
    const auto& theme = ThemeManager::instance().current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF circle(1, 1, kSize - 2, kSize - 2);
    const bool filled = _selected && _selectedColor;
    QColor bg = filled ? *_selectedColor : theme.hintColor;
    if (!filled) bg.setAlphaF(0.18);
    p.setPen(Qt::NoPen);
    p.setBrush(bg);
    p.drawEllipse(circle);
    p.setPen(filled ? QColor(Qt::white) : theme.scheme.onSurface);
    QFont f = font();
    f.setPixelSize(15);
    p.setFont(f);
    p.drawText(circle, Qt::AlignCenter, _name.left(1));
    if (_withSub) {
        // A small corner triangle: this category has children.
        const QColor mark = filled ? *_selectedColor : theme.hintColor;
        p.setPen(Qt::NoPen);
        p.setBrush(mark.darker(120));
        QPolygonF tri;
        tri << QPointF(kSize, kSize - 9) << QPointF(kSize, kSize) << QPointF(kSize - 9, kSize);
        p.drawPolygon(tri);
    }
}

CategoryItemCell::CategoryItemCell(QWidget* parent, int position, Category category, bool isSelected,
                                   const QColor& color, category_item::ItemOptions options)
    : QWidget(parent),
      _position(position),
      _category(std::move(category)),
      _selected(isSelected),
      _color(color),
      _options(std::move(options)),
      _pressTimer(new QTimer(this)) {
    _pressTimer->setSingleShot(true);
    _pressTimer->setInterval(kLongPressMs);
    connect(_pressTimer, &QTimer::timeout, this, &CategoryItemCell::_onLongPress);

    const Category& shown = iconCategory();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 6, 2, 4);
    layout->setSpacing(4);
    auto* icon = category_item::buildCategoryIconView(this, shown.name.value_or(QString()), shown.icon,
                                                      _category.getSubListCount() > 0, _color, _selected);
    layout->addWidget(icon, 0, Qt::AlignHCenter);
    auto* label = new QLabel(displayName(), this);
    label->setObjectName(QStringLiteral("categoryName"));
    label->setAlignment(Qt::AlignCenter);
    QFont f = label->font();
    f.setPixelSize(12);
    label->setFont(f);
    if (_selected) label->setStyleSheet(QStringLiteral("color: %1;").arg(_color.name()));
    layout->addWidget(label);
    layout->addStretch(1);
    setCursor(Qt::PointingHandCursor);
}

QString CategoryItemCell::displayName() const {
    const QString name = _category.name.value_or(QString());
    if (!_options.subCate) return name;
    return name + QLatin1Char('-') + _options.subCate->name.value_or(QString());
}

void CategoryItemCell::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return QWidget::mousePressEvent(e);
    _pressed = true;
    _longPressed = false;
    if (_options.longPressCallback) _pressTimer->start();
    update();
}

void CategoryItemCell::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(e);
    _pressTimer->stop();
    const bool wasPressed = _pressed && !_longPressed;
    _pressed = false;
    update();
    if (wasPressed && rect().contains(e->position().toPoint()) && _onTap) _onTap(_category, _position);
}

void CategoryItemCell::_onLongPress() {
    if (!_pressed) return;
    _longPressed = true;
    if (_options.longPressCallback) _options.longPressCallback(_category);
}

void CategoryItemCell::paintEvent(QPaintEvent*) {
    if (!(_options.withBg || (_pressed && _options.withRipple))) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor bg = _color;
    // A faint wash of the type colour marks the chosen cell; a darker one
    // shows the press.
    double alpha = 0;
    if (_options.withBg && _selected) alpha = 0.08;
    if (_pressed && _options.withRipple) alpha += 0.12;
    if (alpha <= 0) return;
    bg.setAlphaF(alpha);
    p.setPen(Qt::NoPen);
    p.setBrush(bg);
    p.drawRoundedRect(QRectF(rect()).adjusted(2, 2, -2, -2), 8, 8);
}
