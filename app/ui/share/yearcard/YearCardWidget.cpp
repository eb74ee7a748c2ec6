/*
 * Draws the year card: a header with title, registration line and avatar, a two-column grid of
 * figures, and a footer band. The card widget asks the config for its items once, in its
 * constructor, so a changed config or theme needs a new widget. Colours come from a theme in which
 * only a name and a main colour are required and the rest is derived. The small helper widgets
 * paint their own backgrounds and shapes, over the rounded background that the card itself paints.
 */
#include "ui/share/yearcard/YearCardWidget.h"

#include "account/AccountManager.h"
#include "generated/l10n.h"
#include "responsive/Responsive.h"
#include "ui/image/NetworkImageWrapper.h"
#include "utils/date_utils.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QVBoxLayout>

namespace {

constexpr qreal kYearCardRadius = 12;

// Works on a copy, so the theme's colour keeps its own opacity.
QColor yearCardAlpha(QColor c, int alpha) {
    c.setAlpha(alpha);
    return c;
}

QLabel* yearCardLabel(const QString& text, const QColor& color, int pixelSize, bool bold, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    QFont f = label->font();
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    label->setFont(f);
    QPalette pal = label->palette();
    // QLabel draws plain text with the WindowText role, so this colours one label without a style
    // sheet.
    pal.setColor(QPalette::WindowText, color);
    label->setPalette(pal);
    return label;
}

// The star beside the title: a small and a large one, overlapping.
class YearCardStar : public QWidget {
public:
    YearCardStar(QColor color, QWidget* parent) : QWidget(parent), _color(std::move(color)) { setFixedSize(30, 24); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(_color);
        // The large star spans 1 to 19 across and 5 to 23 down, the small one 17 to 29 and 1 to
        // 13, so both fit the fixed 30 by 24 size. Moving or enlarging either means changing that
        // size as well.
        p.drawPath(star(QPointF(10, 14), 9));
        p.setBrush(yearCardAlpha(_color, 160));
        p.drawPath(star(QPointF(23, 7), 6));
    }

private:
    // Joins the top, right, bottom and left points by curves whose control point is the centre.
    // That pulls each side inwards and makes a four-pointed star instead of a diamond.
    static QPainterPath star(const QPointF& c, qreal r) {
        QPainterPath path;
        path.moveTo(c.x(), c.y() - r);
        path.quadTo(c, QPointF(c.x() + r, c.y()));
        path.quadTo(c, QPointF(c.x(), c.y() + r));
        path.quadTo(c, QPointF(c.x() - r, c.y()));
        path.quadTo(c, QPointF(c.x(), c.y() - r));
        return path;
    }
    QColor _color;
};

// The user's picture in a white circle with two translucent rings; the
// first letter of the name stands in without a picture.
class YearCardAvatar : public QWidget {
public:
    YearCardAvatar(int diameter, QColor ink, QWidget* parent) : QWidget(parent), _ink(std::move(ink)) {
        setObjectName(QStringLiteral("yearCardAvatar"));
        // The extra 12 pixels are the two rings, 3 pixels each on every side. A diameter of 64
        // gives a widget of 76 with a white circle of 64 inside.
        setFixedSize(diameter + 12, diameter + 12);
        const std::optional<User> user = AccountManager::user();
        if (user && user->name) _letter = user->name->left(1);
        if (user && user->avatar && !user->avatar->isEmpty()) {
            auto* picture = new NetworkImageWrapper(*user->avatar, diameter - 4, diameter - 4, this);
            // The offset is the 6 pixels of rings plus a 2 pixel white rim. For a diameter of 64
            // the picture is 60 wide and starts at 8, which centres it in the 76 pixel widget.
            picture->setGeometry(8, 8, diameter - 4, diameter - 4);
            // Cuts the square picture to a circle; its corners would otherwise cover the rings.
            picture->setMask(QRegion(0, 0, diameter - 4, diameter - 4, QRegion::Ellipse));
        }
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r = QRectF(rect());
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 60));
        p.drawEllipse(r);
        p.setBrush(QColor(255, 255, 255, 120));
        p.drawEllipse(r.adjusted(3, 3, -3, -3));
        p.setBrush(Qt::white);
        p.drawEllipse(r.adjusted(6, 6, -6, -6));
        // Painted whenever there is a name, even with a picture, because the picture is a child
        // widget and is drawn over it. The size follows the widget: 76 / 2.6 gives 29 pixels, and
        // 68 gives 26.
        if (!_letter.isEmpty()) {
            QFont f = font();
            f.setPixelSize(int(r.height() / 2.6));
            f.setBold(true);
            p.setFont(f);
            p.setPen(_ink);
            p.drawText(r, Qt::AlignCenter, _letter);
        }
    }

private:
    QColor _ink;
    QString _letter;
};

// One figure: the icon, the value over the label, on the item background.
class YearCardDataItem : public QWidget {
public:
    YearCardDataItem(const CardDataItem& item, const YearCardTheme& theme, QWidget* parent)
        : QWidget(parent), _bg(theme.dataItemBgColor), _ink(theme.mainColor) {
        setObjectName(QStringLiteral("yearCardItem"));
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(10, 8, 8, 8);
        row->setSpacing(8);
        auto* icon = new QLabel(this);
        icon->setFixedSize(24, 24);
        const QPixmap pixmap(item.icon);
        if (!pixmap.isNull()) {
            icon->setPixmap(pixmap.scaled(24, 24, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        } else {
            // The empty label stays in the layout and keeps its 24 by 24 space, so the texts line
            // up with those of items that have an icon; paintEvent uses its position for the dot.
            _mark = icon;
        }
        row->addWidget(icon, 0, Qt::AlignVCenter);
        auto* col = new QVBoxLayout();
        col->setSpacing(2);
        auto* value = yearCardLabel(item.value, theme.valueColor(), 15, true, this);
        value->setObjectName(QStringLiteral("yearCardItemValue"));
        auto* label = yearCardLabel(item.label, theme.secondaryTextColor, 11, false, this);
        label->setObjectName(QStringLiteral("yearCardItemLabel"));
        col->addWidget(value);
        col->addWidget(label);
        row->addLayout(col, 1);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(_bg);
        p.drawRoundedRect(QRectF(rect()), 8, 8);
        if (_mark) {
            // Without its picture the icon is a dot in the main colour.
            p.setBrush(yearCardAlpha(_ink, 200));
            // The label is a direct child, so its geometry is already in this widget's
            // coordinates. Taking 5 pixels off each side leaves a dot of 14.
            p.drawEllipse(QRectF(_mark->geometry()).adjusted(5, 5, -5, -5));
        }
    }

private:
    QColor _bg;
    QColor _ink;
    QLabel* _mark = nullptr;
};

class YearCardFooter : public QWidget {
public:
    YearCardFooter(const YearCardTheme& theme, QWidget* parent) : QWidget(parent), _bg(theme.footerBgColor) {
        setObjectName(QStringLiteral("yearCardFooter"));
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(16, 10, 16, 10);
        const S s = S::of();
        row->addWidget(yearCardLabel(s.app_name(), Qt::white, 14, true, this));
        row->addStretch(1);
        row->addWidget(yearCardLabel(s.app_slogan(), QColor(255, 255, 255, 220), 12, false, this));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        const QRectF r = QRectF(rect());
        path.addRoundedRect(r, kYearCardRadius, kYearCardRadius);
        // Only the bottom corners are round.
        path.addRect(r.adjusted(0, 0, 0, -kYearCardRadius));
        // The square-cornered rectangle lies over the rounded one and stops 12 pixels above the
        // bottom. Winding fill joins the two; the default odd-even rule would leave their overlap
        // unpainted.
        path.setFillRule(Qt::WindingFill);
        p.fillPath(path, _bg);
    }

private:
    QColor _bg;
};

}  // namespace

// Fills in what a theme leaves out. The background becomes the main colour at alpha 48, the footer
// the full main colour, and the item background half-transparent white. The secondary text is the
// text colour, or the main colour without one, at alpha 150.
YearCardTheme YearCardTheme::_newTheme(const QString& name, const QColor& mainColor, std::optional<QColor> bgColor,
                                       std::optional<QColor> dataItemBgColor, std::optional<QColor> footerBgColor,
                                       std::optional<QColor> textColor) {
    YearCardTheme t;
    t.name = name;
    t.mainColor = mainColor;
    t.bgColor = bgColor.value_or(yearCardAlpha(mainColor, 48));
    t.textColor = textColor;
    t.secondaryTextColor = yearCardAlpha(textColor.value_or(mainColor), 150);
    t.footerBgColor = footerBgColor.value_or(mainColor);
    t.dataItemBgColor = dataItemBgColor.value_or(QColor(255, 255, 255, 128));
    return t;
}

YearCardTheme YearCardTheme::getTheme(int index) {
    const QColor grey = QColor::fromRgba(0xFF555555);
    // Adding the count after the first remainder keeps a negative index in range, since C++ gives
    // a negative remainder for it. If the count were 5, -1 would become 4. An index without a case
    // of its own gets the default theme.
    switch (((index % kCount) + kCount) % kCount) {
        case 1:
            return _newTheme(QStringLiteral("green"), QColor::fromRgba(0xFF68B984), std::nullopt, std::nullopt,
                             std::nullopt, grey);
        case 2:
            return _newTheme(QStringLiteral("ping"), QColor::fromRgba(0xFFFF8E9E), std::nullopt, std::nullopt,
                             std::nullopt, grey);
        case 3:
            return _newTheme(QStringLiteral("wine"), QColor::fromRgba(0xFF400008), QColor::fromRgba(0xFFFFDAD2));
        case 4:
            // The main colour is white here, so the derived values would not do: the footer needs
            // its own dark colour, as its texts are white too, and the background is given in
            // full.
            return _newTheme(QStringLiteral("red"), Qt::white, QColor::fromRgba(0xFFC20C0C),
                             yearCardAlpha(QColor::fromRgba(0xFF222222), 64), QColor::fromRgba(0xFF333333));
        default:
            return _newTheme(QStringLiteral("darkblue"), QColor::fromRgba(0xFF2B71C2));
    }
}

YearCardWidget::YearCardWidget(const YearCardConfig& config, const YearCardTheme& theme, QWidget* parent)
    : QWidget(parent), _theme(theme) {
    setObjectName(QStringLiteral("yearCard"));
    const S s = S::of();
    const bool smallPhone = Responsive::isSmallPhone(this);
    const int margin = smallPhone ? 12 : 16;
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);

    auto* body = new QWidget(this);
    auto* bodyCol = new QVBoxLayout(body);
    bodyCol->setContentsMargins(margin, margin, margin, margin);
    bodyCol->setSpacing(12);
    auto* header = new QHBoxLayout();
    auto* headerText = new QVBoxLayout();
    headerText->setSpacing(6);
    auto* titleRow = new QHBoxLayout();
    titleRow->setSpacing(4);
    auto* title = yearCardLabel(QString::number(config.year) + QLatin1Char(' ') + s.share_card_title_year(),
                                theme.mainColor, 22, true, body);
    title->setObjectName(QStringLiteral("yearCardTitle"));
    titleRow->addWidget(title);
    titleRow->addWidget(new YearCardStar(theme.mainColor, body), 0, Qt::AlignTop);
    titleRow->addStretch(1);
    headerText->addLayout(titleRow);
    auto* since = yearCardLabel(s.share_card_reg_start_prefix() + QLatin1Char(' ') +
                                    date_utils::time2Date(config.registerTime) + QLatin1Char(' ') +
                                    s.share_card_reg_start_prefix2() + QLatin1Char(' ') +
                                    QString::number(config.dayCount) + QLatin1Char(' ') +
                                    s.share_card_reg_start_suffix(),
                                theme.mainColor, 12, true, body);
    since->setObjectName(QStringLiteral("yearCardSince"));
    // The line joins translated pieces with a date and a day count, so its length varies and it
    // may need more than one row beside the avatar.
    since->setWordWrap(true);
    headerText->addWidget(since);
    header->addLayout(headerText, 1);
    // On the white circle a white main colour would vanish.
    const QColor letterInk = theme.mainColor.lightness() > 200 ? theme.bgColor : theme.mainColor;
    // The pink main colour has a lightness of 198, just under the limit of 200, and keeps its own
    // ink. White has 255, so that theme's letter takes the red background colour.
    header->addWidget(new YearCardAvatar(smallPhone ? 56 : 64, letterInk, body), 0, Qt::AlignTop);
    bodyCol->addLayout(header);

    auto* grid = new QGridLayout();
    grid->setSpacing(smallPhone ? 8 : 10);
    const QList<CardDataItem> items = config.getItems();
    // Fills the grid row by row: item 0 goes left and item 1 right in the first row, item 3 right
    // in the second. With an odd number of items the last one stands alone on the left.
    for (int i = 0; i < items.size(); ++i) grid->addWidget(new YearCardDataItem(items[i], theme, body), i / 2, i % 2);
    // Equal stretch shares spare width evenly, so a long value on one side does not take all of
    // it.
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    bodyCol->addLayout(grid);
    col->addWidget(body);
    // The footer sits outside the padded body and the outer layout has no margins or spacing, so
    // it reaches the card's edges. Its bottom corners use the same radius as the card, which makes
    // the outlines meet.
    col->addWidget(new YearCardFooter(theme, this));
}

int YearCardWidget::heightForWidth(int) const { return layout()->sizeHint().height(); }

// The preferred width of 400 equals the maximum the share page sets; the two should change
// together.
QSize YearCardWidget::sizeHint() const { return {400, layout()->sizeHint().height()}; }

void YearCardWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), kYearCardRadius, kYearCardRadius);
    // White goes first because a derived theme background is mostly transparent. Without it,
    // whatever lies behind the card would show through and tint it.
    p.fillPath(path, Qt::white);
    p.fillPath(path, _theme.bgColor);
}
