/*
 * Draws the round category icons and builds the tappable cells that hold them above a name. An
 * icon view first looks in a picture cache shared by the whole process; on a miss it starts
 * loadCategoryPicture, which fetches the bytes, decodes them in a separate job, stores the result
 * and lets the view repaint. Until then the circle is empty, and a letter of the name shows when
 * there is no icon or its load failed. The cells handle presses, long presses and taps themselves,
 * and their circles let mouse events through to them.
 */
#include "ui/category/category_item.h"

#include "ui/theme/FocusFrame.h"
#include "ui/theme/ThemeManager.h"
#include "utils/functions.h"
#include "utils/crash/unawaited.h"
#include "utils/image/ImageBounds.h"
#include "utils/image/ImageCache.h"
#include "utils/image/PictureJobs.h"

#include <QHash>
#include <algorithm>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QSvgRenderer>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Keyed by address alone, so the pictures are expected in one size. Entries stay until the cache
// is cleared as a whole. The decoding job works on its own copies and doesn't touch this map,
// which has no lock.
QHash<QString, QImage>& categoryPictureCache() {
    static QHash<QString, QImage> cache;
    return cache;
}

// The picture of the bytes at the size: vector pictures are drawn, others
// decoded and scaled. Null when the bytes are neither.
QImage categoryPictureOf(const QByteArray& bytes, int size) {
    QSvgRenderer svg;
    // The first character is a cheap test that keeps binary formats away from the SVG parser. Text
    // that starts with '<' but doesn't load as SVG falls through to the image decoder.
    if (bytes.trimmed().startsWith('<') && svg.load(bytes)) {
        // Twice the asked size on each side, as in the decoded branch below, so that the picture
        // has pixels to spare on dense screens.
        QImage image(size * 2, size * 2, QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds undefined pixels; without this fill, noise would show around the
        // drawing.
        image.fill(Qt::transparent);
        QPainter p(&image);
        svg.render(&p);
        return image;
    }
    QImage image = image_bounds::decodeBytes(bytes, QSize(size * 2, size * 2)).image;
    if (image.isNull()) return {};
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// The picture in one colour, keeping its shape (its alpha).
QImage categoryTinted(const QImage& source, const QColor& color) {
    // The copy shares its pixels with the source until the painter opens on it and detaches it, so
    // a cached picture keeps its own colours.
    QImage out = source;
    QPainter p(&out);
    // SourceIn replaces the colour and multiplies the alphas: a red pixel of alpha 128 tinted with
    // opaque white becomes white at alpha 128.
    p.setCompositionMode(QPainter::CompositionMode_SourceIn);
    p.fillRect(out.rect(), color);
    return out;
}

// The glyph of a plain cell circle, in the content colour.
void paintCategoryGlyph(QPainter& p, category_item::CategoryGlyph glyph, const QRectF& rect, const QColor& color) {
    switch (glyph) {
    case category_item::CategoryGlyph::AddInCircle: {
        // A rect 24 wide gets a pen of 2; one 12 wide would get 1 and is raised to 1.5 so that the
        // lines stay visible.
        QPen pen(color, std::max(1.5, rect.width() / 12));
        pen.setCapStyle(Qt::RoundCap);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        // A stroke is centred on its path, so half the pen width comes off each side to keep the
        // ring inside the rect.
        const QRectF ring = rect.adjusted(pen.widthF() / 2, pen.widthF() / 2, -pen.widthF() / 2, -pen.widthF() / 2);
        p.drawEllipse(ring);
        const QPointF c = rect.center();
        const double arm = rect.width() * 0.22;
        p.drawLine(QPointF(c.x() - arm, c.y()), QPointF(c.x() + arm, c.y()));
        p.drawLine(QPointF(c.x(), c.y() - arm), QPointF(c.x(), c.y() + arm));
        break;
    }
    }
}

// The circle that carries a built-in glyph instead of a category icon.
class CategoryGlyphCircle : public QWidget {
public:
    CategoryGlyphCircle(QWidget* parent, category_item::CategoryGlyph glyph, bool selected,
                        std::optional<QColor> selectedColor)
        : QWidget(parent), _glyph(glyph), _selected(selected), _selectedColor(std::move(selectedColor)) {
        setFixedSize(category_item::getCategoryIconSize(), category_item::getCategoryIconSize());
        // Presses must reach the cell around the circle, which does the tap handling.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setObjectName(QStringLiteral("categoryGlyph"));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(category_item::getCategoryIconBgColor(_selected, _selectedColor));
        p.drawEllipse(QRectF(rect()));
        const double inner = width() * 0.6;
        const QRectF glyphRect((width() - inner) / 2, (height() - inner) / 2, inner, inner);
        paintCategoryGlyph(p, _glyph, glyphRect, category_item::getCategoryIconColor(_selected));
    }

private:
    category_item::CategoryGlyph _glyph;
    bool _selected;
    std::optional<QColor> _selectedColor;
};

}  // namespace

namespace category_item {

QColor getCategoryIconColor(bool isSelected) {
    if (isSelected) return Qt::white;
    const auto& theme = ThemeManager::instance().current();
    // Unselected icons borrow a text colour, from a different style in dark themes, and fall back
    // to onSurface when that style sets none.
    const TextStyle& style = theme.isDark() ? theme.titleMedium : theme.bodySmall;
    return style.color.value_or(theme.scheme.onSurface);
}

QColor getCategoryIconBgColor(bool isSelected, std::optional<QColor> selectedColor) {
    const auto& theme = ThemeManager::instance().current();
    if (isSelected) return selectedColor.value_or(theme.scheme.secondary);
    QColor c = theme.hintColor;
    // This replaces any alpha of the hint colour, it doesn't multiply it: the unselected circle is
    // at 10 percent whatever the theme gives.
    c.setAlphaF(0.10);
    return c;
}

QWidget* buildCategoryIconView(QWidget* parent, const QString& name, const std::optional<QString>& icon,
                               bool withSub, std::optional<QColor> selectedColor, bool isSelected, bool withBg) {
    return new CategoryIconView(parent, name, icon, withSub, selectedColor, isSelected, withBg);
}

std::optional<QImage> cachedCategoryPicture(const QString& address) {
    const auto& cache = categoryPictureCache();
    // An empty optional means the address isn't cached, which is different from a cached null
    // image.
    if (const auto it = cache.constFind(address); it != cache.constEnd()) return *it;
    return std::nullopt;
}

// The address is taken by value because the coroutine goes on after the caller's own string may be
// gone.
QCoro::Task<QImage> loadCategoryPicture(QString address) {
    const ImageFetchResult result = co_await ImageCache::instance().fetch(address);
    QImage picture;
    if (result.bytes) {
        const int size = getCategoryIconSize();
        // The job gets its own copy of the bytes and a size read beforehand, so it depends on
        // nothing that lives in this coroutine.
        auto job = picture_jobs::start([bytes = *result.bytes, size] { return categoryPictureOf(bytes, size); });
        picture = co_await job;
    }
    // Failures aren't stored, so the next view of the same address tries again. The caller sees a
    // failure as a null picture.
    if (!picture.isNull()) categoryPictureCache().insert(address, picture);
    co_return picture;
}

void paintCategoryCircle(QPainter& p, const QRectF& square, const CircleLook& look, const QFont& baseFont) {
    const auto& theme = ThemeManager::instance().current();
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const double size = std::min(square.width(), square.height());
    // The largest circle that fits, centred: a 60 by 40 rect gives a circle of 40 with 10 free on
    // the left and right.
    const QRectF circle(square.center().x() - size / 2, square.center().y() - size / 2, size, size);
    p.setPen(Qt::NoPen);
    if (look.withBg) {
        p.setBrush(getCategoryIconBgColor(look.isSelected, look.selectedColor));
        p.drawEllipse(circle);
    }
    const QColor content = getCategoryIconColor(look.isSelected);
    // The content takes 60 percent of the circle: 24 across in a circle of 40, where the letter
    // below gets a pixel size of int(19.2) = 19.
    const double inner = size * 0.6;
    const QRectF innerRect(circle.center().x() - inner / 2, circle.center().y() - inner / 2, inner, inner);
    if (!look.picture.isNull()) {
        // Tinted at each paint, so one cached picture serves selected and unselected circles and
        // every theme.
        p.drawImage(innerRect, categoryTinted(look.picture, content));
    } else if (!look.letter.isEmpty()) {
        QFont f = baseFont;
        f.setPixelSize(int(inner * 0.8));
        f.setWeight(QFont::ExtraBold);
        p.setFont(f);
        p.setPen(content);
        p.drawText(circle, Qt::AlignCenter, look.letter);
    }
    if (look.withSub) {
        // The badge of a parent: a round card-coloured spot at the lower
        // right holding three dots, in the hint colour (the chosen colour
        // on a chosen circle that has one).
        const double b = size * 0.4;
        // Drawn last so that it covers the circle's edge. On a circle of 40 the badge is 16
        // across; its inner rect is 14, giving dots of radius 1.4 set 3.92 apart.
        const QRectF badge(circle.right() - b, circle.bottom() - b, b, b);
        p.setPen(Qt::NoPen);
        p.setBrush(theme.cardColor);
        p.drawRoundedRect(badge, b / 2, b / 2);
        QColor dots = theme.hintColor;
        if (look.isSelected && look.selectedColor) dots = *look.selectedColor;
        p.setBrush(dots);
        const QRectF glyph = badge.adjusted(1, 1, -1, -1);
        const double r = glyph.width() * 0.1;
        for (int i = -1; i <= 1; ++i) p.drawEllipse(glyph.center() + QPointF(i * glyph.width() * 0.28, 0), r, r);
    }
    p.restore();
}

QWidget* buildCategoryItemBase(QWidget* parent, const QString& text, const std::optional<QString>& icon,
                               bool isSelected, std::optional<QColor> selectedColor, std::function<void()> onTap,
                               BaseCellOptions options) {
    auto* cell = new CategoryBaseCell(parent, text, icon, isSelected, std::move(selectedColor), std::move(options));
    cell->setOnTap(std::move(onTap));
    return cell;
}

QWidget* buildCategoryItemForSelect(QWidget* parent, int position, const Category& category, bool isSelected,
                                    const CategoryTap& onTap, const QColor& color, ItemOptions options) {
    auto* cell = new CategoryItemCell(parent, position, category, isSelected, color, std::move(options));
    // The pointer has the type of the item cell, so this picks the setOnTap that passes the
    // category and position along.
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
    // An empty address counts as no icon; otherwise it would be fetched and the letter held back
    // until that failed.
    if (_icon && _icon->isEmpty()) _icon.reset();
    if (!_icon) return;
    if (const auto cached = category_item::cachedCategoryPicture(*_icon)) {
        _picture = *cached;
        _failed = _picture.isNull();
        return;
    }
    // Nobody waits for the load; it repaints the view itself when it ends.
    unawaited(_load(*_icon));
}

void CategoryIconView::clearPictureCacheForTests() { categoryPictureCache().clear(); }

QString CategoryIconView::letter() const {
    // While an icon is still loading there is no letter either, so the circle doesn't flash a
    // letter before the picture arrives.
    if (_icon && !_failed) return {};
    return functions::getCategoryFirstChar(_name);
}

QCoro::Task<> CategoryIconView::_load(QString address) {
    // The view can be deleted during the wait, so it is checked before any member is touched. The
    // picture has reached the cache by then and serves the next view.
    QPointer<CategoryIconView> self(this);
    const QImage picture = co_await category_item::loadCategoryPicture(address);
    if (!self) co_return;
    _picture = picture;
    _failed = picture.isNull();
    update();
    // Emitted after a failed load as well, when the letter takes the picture's place.
    emit pictureLoaded();
}

void CategoryIconView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    category_item::CircleLook look;
    look.letter = letter();
    look.picture = _picture;
    look.isSelected = _selected;
    look.selectedColor = _selectedColor;
    look.withBg = _withBg;
    look.withSub = _withSub;
    category_item::paintCategoryCircle(p, QRectF(rect()), look, font());
}

CategoryBaseCell::CategoryBaseCell(QWidget* parent, const QString& text, const std::optional<QString>& icon,
                                   bool isSelected, std::optional<QColor> selectedColor,
                                   category_item::BaseCellOptions options)
    : QWidget(parent),
      _text(text),
      _selected(isSelected),
      _selectedColor(std::move(selectedColor)),
      _options(std::move(options)),
      _pressTimer(new QTimer(this)) {
    _pressTimer->setSingleShot(true);
    _pressTimer->setInterval(kLongPressMs);
    connect(_pressTimer, &QTimer::timeout, this, &CategoryBaseCell::_onLongPress);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 4, 2, 4);
    layout->setSpacing(2);
    // This stretch and the one at the end share the spare height, which keeps circle and name
    // centred together in a tall cell.
    layout->addStretch(1);
    QWidget* circle = nullptr;
    // A built-in glyph wins over the icon; the icon and the withSub and withBg options are then
    // not used for the circle.
    if (_options.iconData)
        circle = new CategoryGlyphCircle(this, *_options.iconData, _selected, _selectedColor);
    else
        circle = category_item::buildCategoryIconView(this, text, icon, _options.withSub, _selectedColor, _selected,
                                                      _options.withBg);
    layout->addWidget(circle, 0, Qt::AlignHCenter);
    auto* label = new QLabel(text, this);
    label->setObjectName(QStringLiteral("categoryName"));
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(false);
    QFont f = label->font();
    f.setPixelSize(category_item::getCategoryTextSize());
    label->setFont(f);
    // The colour is read once here, so a label already built keeps it when the theme changes.
    label->setStyleSheet(QStringLiteral("color: %1;").arg(textColor().name(QColor::HexArgb)));
    layout->addWidget(label);
    layout->addStretch(1);
    setCursor(Qt::PointingHandCursor);
}

QColor CategoryBaseCell::textColor() const {
    const auto& theme = ThemeManager::instance().current();
    if (_selected) return _selectedColor.value_or(theme.scheme.secondary);
    return theme.titleMedium.color.value_or(theme.scheme.onSurface);
}

void CategoryBaseCell::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return QWidget::mousePressEvent(e);
    _pressed = true;
    _longPressed = false;
    // The timer runs just when there is a long-press callback; without one, a press held for long
    // still counts as a tap on release.
    if (_options.longPressCallback) _pressTimer->start();
    update();
}

void CategoryBaseCell::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(e);
    _pressTimer->stop();
    // Read before _pressed is cleared. A press that already fired the long-press callback must not
    // tap as well.
    const bool wasPressed = _pressed && !_longPressed;
    _pressed = false;
    update();
    // Releasing outside the cell cancels the tap. The callback comes last because it may remove
    // the cell, and nothing after it uses a member.
    if (wasPressed && rect().contains(e->position().toPoint()) && _onTap) _onTap();
}

void CategoryBaseCell::tap() {
    if (_onTap) _onTap();
}

void CategoryBaseCell::setKeyboardCurrent(bool current) {
    if (current == _keyboardCurrent) return;
    _keyboardCurrent = current;
    update();
}

void CategoryBaseCell::_onLongPress() {
    if (!_pressed) return;
    // Set before the callback so that the coming release is no tap. _pressed stays on, so the
    // pressed look lasts until the button is let go.
    _longPressed = true;
    if (_options.longPressCallback) _options.longPressCallback();
}

void CategoryBaseCell::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // Around what shows of the cell: a row of the grid may be lower than
    // its cells.
    if (_keyboardCurrent) FocusFrame::paint(p, QRectF(visibleRegion().boundingRect()));
    if (!(_options.withBg || (_pressed && _options.withRipple))) return;
    // A faint wash of the chosen colour marks the chosen cell; a darker one
    // shows the press.
    double alpha = 0;
    if (_options.withBg && _selected) alpha = 0.08;
    // The two washes add up: a chosen cell being pressed gets 0.08 + 0.12 = 0.20, an unchosen one
    // 0.12.
    if (_pressed && _options.withRipple) alpha += 0.12;
    if (alpha <= 0) return;
    p.setRenderHint(QPainter::Antialiasing);
    QColor bg = _selectedColor.value_or(ThemeManager::instance().current().hintColor);
    bg.setAlphaF(alpha);
    p.setPen(Qt::NoPen);
    p.setBrush(bg);
    p.drawRoundedRect(QRectF(rect()).adjusted(2, 2, -2, -2), 8, 8);
}

namespace {

QString categoryCellText(const Category& category, const std::optional<Category>& subCate) {
    const QString name = category.name.value_or(QString());
    if (!subCate) return name;
    // Category "Food" with sub-category "Lunch" reads "Food-Lunch". A missing name counts as
    // empty, so the dash stays.
    return name + QLatin1Char('-') + subCate->name.value_or(QString());
}

category_item::BaseCellOptions categoryCellOptions(const Category& category, const category_item::ItemOptions& o) {
    category_item::BaseCellOptions out;
    // The category is captured by value, so the cell needs nothing from the caller's list later.
    // Without a callback this stays empty, and the base cell then never starts its press timer.
    if (o.longPressCallback) out.longPressCallback = [cb = o.longPressCallback, category] { cb(category); };
    out.withBg = o.withBg;
    out.withRipple = o.withRipple;
    out.withSub = category.getSubListCount() > 0;
    return out;
}

// A chosen sub-category lends its icon; without one the parent's own shows.
std::optional<QString> categoryCellIcon(const Category& category, const std::optional<Category>& subCate) {
    if (subCate && subCate->icon && !subCate->icon->isEmpty()) return subCate->icon;
    return category.icon;
}

}  // namespace

// The base class is set up before the members, so the text, icon and options are derived while
// category and options are still whole; just then are they moved into the members. An invalid
// colour becomes an empty optional, which lets the theme's colours apply.
CategoryItemCell::CategoryItemCell(QWidget* parent, int position, Category category, bool isSelected,
                                   const QColor& color, category_item::ItemOptions options)
    : CategoryBaseCell(parent, categoryCellText(category, options.subCate),
                       categoryCellIcon(category, options.subCate), isSelected,
                       color.isValid() ? std::optional<QColor>(color) : std::nullopt,
                       categoryCellOptions(category, options)),
      _position(position),
      _category(std::move(category)),
      _subCate(std::move(options.subCate)) {}

void CategoryItemCell::setOnTap(category_item::CategoryTap onTap) {
    // Wrapping an empty callback would give a lambda that looks callable and throws when tapped,
    // so the base is given an empty one instead.
    if (!onTap) {
        CategoryBaseCell::setOnTap({});
        return;
    }
    // The cell stores this lambda itself, so the captured this is valid whenever the tap runs.
    CategoryBaseCell::setOnTap([this, onTap = std::move(onTap)] { onTap(_category, _position); });
}
