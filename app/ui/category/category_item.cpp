#include "ui/category/category_item.h"

#include "ui/theme/ThemeManager.h"
#include "utils/functions.h"
#include "utils/crash/unawaited.h"
#include "utils/image/ImageCache.h"

#include <QHash>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QSvgRenderer>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Decoded icon pictures by address: a grid is rebuilt on every tap, and its
// icons must not be read from disk again each time.
QHash<QString, QImage>& categoryPictureCache() {
    static QHash<QString, QImage> cache;
    return cache;
}

// The picture of the bytes at the size: vector pictures are drawn, others
// decoded and scaled. Null when the bytes are neither.
QImage categoryPictureOf(const QByteArray& bytes, int size) {
    QSvgRenderer svg;
    if (bytes.trimmed().startsWith('<') && svg.load(bytes)) {
        QImage image(size * 2, size * 2, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter p(&image);
        svg.render(&p);
        return image;
    }
    QImage image = QImage::fromData(bytes);
    if (image.isNull()) return {};
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// The picture in one colour, keeping its shape (its alpha).
QImage categoryTinted(const QImage& source, const QColor& color) {
    QImage out = source;
    QPainter p(&out);
    p.setCompositionMode(QPainter::CompositionMode_SourceIn);
    p.fillRect(out.rect(), color);
    return out;
}

}  // namespace

namespace category_item {

QColor getCategoryIconColor(bool isSelected) {
    if (isSelected) return Qt::white;
    const auto& theme = ThemeManager::instance().current();
    const TextStyle& style = theme.isDark() ? theme.titleMedium : theme.bodySmall;
    return style.color.value_or(theme.scheme.onSurface);
}

QColor getCategoryIconBgColor(bool isSelected, std::optional<QColor> selectedColor) {
    const auto& theme = ThemeManager::instance().current();
    if (isSelected) return selectedColor.value_or(theme.scheme.secondary);
    QColor c = theme.hintColor;
    c.setAlphaF(0.10);
    return c;
}

QWidget* buildCategoryIconView(QWidget* parent, const QString& name, const std::optional<QString>& icon,
                               bool withSub, std::optional<QColor> selectedColor, bool isSelected, bool withBg) {
    return new CategoryIconView(parent, name, icon, withSub, selectedColor, isSelected, withBg);
}

QWidget* buildCategoryItemForSelect(QWidget* parent, int position, const Category& category, bool isSelected,
                                    const CategoryTap& onTap, const QColor& color, ItemOptions options) {
    auto* cell = new CategoryItemCell(parent, position, category, isSelected, color, std::move(options));
    cell->setOnTap(onTap);
    return cell;
}

}  // namespace category_item

CategoryIconView::CategoryIconView(QWidget* parent, QString name, std::optional<QString> icon, bool withSub,
                                   std::optional<QColor> selectedColor, bool isSelected, bool withBg)
    : QWidget(parent),
      _name(std::move(name)),
      _icon(std::move(icon)),
      _withSub(withSub),
      _selectedColor(std::move(selectedColor)),
      _selected(isSelected),
      _withBg(withBg) {
    setFixedSize(kSize, kSize);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    if (_icon && _icon->isEmpty()) _icon.reset();
    if (!_icon) return;
    const auto& cache = categoryPictureCache();
    if (const auto it = cache.constFind(*_icon); it != cache.constEnd()) {
        _picture = *it;
        _failed = _picture.isNull();
        return;
    }
    unawaited(_load(*_icon));
}

void CategoryIconView::clearPictureCacheForTests() { categoryPictureCache().clear(); }

QString CategoryIconView::letter() const {
    if (_icon && !_failed) return {};
    return functions::getCategoryFirstChar(_name);
}

QCoro::Task<> CategoryIconView::_load(QString address) {
    QPointer<CategoryIconView> self(this);
    const ImageFetchResult result = co_await ImageCache::instance().fetch(address);
    const QImage picture = result.bytes ? categoryPictureOf(*result.bytes, kSize) : QImage();
    // A failed download is not remembered: the next grid asks again.
    if (!picture.isNull()) categoryPictureCache().insert(address, picture);
    if (!self) co_return;
    _picture = picture;
    _failed = picture.isNull();
    update();
    emit pictureLoaded();
}

void CategoryIconView::paintEvent(QPaintEvent*) {
    const auto& theme = ThemeManager::instance().current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF circle(0, 0, kSize, kSize);
    p.setPen(Qt::NoPen);
    if (_withBg) {
        p.setBrush(category_item::getCategoryIconBgColor(_selected, _selectedColor));
        p.drawEllipse(circle);
    }
    const QColor content = category_item::getCategoryIconColor(_selected);
    const double inner = kSize * 0.6;
    const QRectF innerRect((kSize - inner) / 2, (kSize - inner) / 2, inner, inner);
    if (!_picture.isNull()) {
        p.drawImage(innerRect, categoryTinted(_picture, content));
    } else if (const QString text = letter(); !text.isEmpty()) {
        QFont f = font();
        f.setPixelSize(int(inner * 0.8));
        f.setWeight(QFont::ExtraBold);
        p.setFont(f);
        p.setPen(content);
        p.drawText(circle, Qt::AlignCenter, text);
    }
    if (_withSub) {
        // The badge of a parent: a small rounded square in the card colour
        // with three dots.
        const double b = kSize * 0.4;
        const QRectF badge(kSize - b, kSize - b, b, b);
        p.setPen(Qt::NoPen);
        p.setBrush(theme.cardColor);
        p.drawRoundedRect(badge, b * 0.4, b * 0.4);
        QColor dots = theme.hintColor;
        if (_selected) dots = _selectedColor.value_or(theme.hintColor);
        p.setBrush(dots);
        const double r = b * 0.09;
        for (int i = -1; i <= 1; ++i) p.drawEllipse(badge.center() + QPointF(i * b * 0.27, 0), r, r);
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
    // A chosen sub-category lends its icon; without one the parent's own shows.
    const std::optional<QString> iconAddress =
        shown.icon && !shown.icon->isEmpty() ? shown.icon : _category.icon;
    auto* icon = category_item::buildCategoryIconView(this, shown.name.value_or(QString()), iconAddress,
                                                      _category.getSubListCount() > 0, _color, _selected,
                                                      _options.withBg);
    layout->addWidget(icon, 0, Qt::AlignHCenter);
    auto* label = new QLabel(displayName(), this);
    label->setObjectName(QStringLiteral("categoryName"));
    label->setAlignment(Qt::AlignCenter);
    QFont f = label->font();
    f.setPixelSize(category_item::getCategoryTextSize());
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
