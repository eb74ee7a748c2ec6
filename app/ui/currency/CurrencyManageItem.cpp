/*
 * Feeds currencies to a list view and paints each row by hand. The page fills the model with
 * setList() and flips marks with setChosen(); the delegate reads a row back through the model's
 * roles, so the two share no state. The delegate asks CurrencyLogos for the picture while
 * painting, and its compact flag sets both the row height and the logo box.
 */
#include "ui/currency/CurrencyManageItem.h"

#include "ui/base/drawing.h"
#include "ui/currency/CurrencyLogo.h"
#include "ui/theme/FocusFrame.h"
#include "ui/theme/ThemeManager.h"

#include <QPainter>
#include <charconv>

void CurrencyListModel::setList(const QList<Currency>& list) {
    beginResetModel();
    _list = list;
    endResetModel();
}

// Goes on after a match, so rows that share a code stay in step. Only ChosenRole is reported as
// changed, and the list keeps its order, so the row does not move.
void CurrencyListModel::setChosen(const QString& symbol, qint64 iscommon) {
    for (int i = 0; i < _list.size(); ++i) {
        if (_list[i].symbol != symbol) continue;
        _list[i].iscommon = iscommon;
        emit dataChanged(index(i), index(i), {ChosenRole});
    }
}

// A flat list: a valid parent is a row, and rows have no children.
int CurrencyListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(_list.size()); }

QVariant CurrencyListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= _list.size()) return {};
    const Currency& c = _list.at(index.row());
    switch (role) {
        case Qt::DisplayRole:
            return c.name;
        case SecondLineRole:
            return secondLine(c);
        case ChosenRole:
            // Only 1 counts as chosen; other stored marks, such as -1, show an empty box.
            return c.iscommon == 1;
        case CodeRole:
            return c.symbol;
        case LogoRole:
            return c.logo.value_or(QString());
        default:
            return {};
    }
}

QString CurrencyListModel::secondLine(const Currency& c) {
    // Prices are positive: none is known for a currency the server never sent.
    const QString code = c.symbol + QLatin1Char('(') + c.sign + QLatin1Char(')');
    return c.baseprice > 0 ? code + QStringLiteral(" ≈") + plainNumber(c.baseprice) : code;
}

// std::to_chars without a precision gives the shortest text that reads back as the same double,
// with a point whatever the locale. 64 characters are ample for that form.
QString CurrencyListModel::plainNumber(double v) {
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    QString text = QString::fromLatin1(buf, int(r.ptr - buf));
    // 7 becomes "7.0" and 7.5 stays. The test for "e" spares exponent forms such as 1e-07, and the
    // one for "n" spares both "nan" and "inf".
    if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e')) && !text.contains(QLatin1Char('n')))
        text += QStringLiteral(".0");
    return text;
}

QSize CurrencyManageItemDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    return QSize(option.rect.width(), _compact ? 52 : 60);
}

void CurrencyManageItemDelegate::paint(QPainter* p, const QStyleOptionViewItem& option,
                                       const QModelIndex& index) const {
    const ThemeData& t = theme();
    const QRect r = option.rect;
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    const QSizeF logo = CurrencyLogos::boxSize(_compact);
    const QRectF logoRect(r.left(), r.top() + (r.height() - logo.height()) / 2, logo.width(), logo.height());
    // A record with just the code and address is enough, as logoFor() looks up by address alone.
    // With no address it returns a null image, and the code is drawn instead.
    Currency shown;
    shown.symbol = index.data(CurrencyListModel::CodeRole).toString();
    if (const QString address = index.data(CurrencyListModel::LogoRole).toString(); !address.isEmpty())
        shown.logo = address;
    CurrencyLogos::paint(*p, logoRect, CurrencyLogos::instance().logoFor(shown), shown.symbol, option.font);
    QFont small = option.font;

    const int textLeft = int(logoRect.right()) + 12;
    const int boxSize = 20;
    const QRect box(r.right() - boxSize - 4, r.top() + (r.height() - boxSize) / 2, boxSize, boxSize);
    // Both text lines share this rectangle, one held to its top and the other to its bottom. It
    // ends 8 before the tick box, and longer text is elided to its width.
    const QRect textRect(textLeft, r.top() + 8, box.left() - 8 - textLeft, r.height() - 16);
    QFont name = option.font;
    name.setPixelSize(15);
    p->setFont(name);
    p->setPen(option.palette.color(QPalette::Text));
    p->drawText(textRect, Qt::AlignLeft | Qt::AlignTop,
                p->fontMetrics().elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, textRect.width()));
    small.setPixelSize(12);
    p->setFont(small);
    p->setPen(t.hintColor);
    p->drawText(textRect, Qt::AlignLeft | Qt::AlignBottom,
                p->fontMetrics().elidedText(index.data(CurrencyListModel::SecondLineRole).toString(), Qt::ElideRight,
                                            textRect.width()));

    // The tick box in the theme's colours, so it shows on either background.
    const bool chosen = index.data(CurrencyListModel::ChosenRole).toBool();
    // Inset by 1 so the outline stays inside the 20-wide square. The tick's points below are
    // offsets into the remaining 18 x 18.
    const QRectF boxF = QRectF(box).adjusted(1, 1, -1, -1);
    if (chosen) {
        p->setPen(Qt::NoPen);
        p->setBrush(t.toggleableActiveColor);
        p->drawRoundedRect(boxF, 3, 3);
        QPen tick(t.scheme.onSecondary, 2);
        tick.setCapStyle(Qt::RoundCap);
        p->setPen(tick);
        p->drawPolyline(QPolygonF({boxF.topLeft() + QPointF(4, 9), boxF.topLeft() + QPointF(8, 13),
                                   boxF.topLeft() + QPointF(14, 5)}));
    } else {
        p->setPen(QPen(t.hintColor, 1.5));
        p->setBrush(Qt::NoBrush);
        p->drawRoundedRect(boxF, 3, 3);
    }
    const BorderSide side = buildDivider();
    // QRect::bottom() is the last row of pixels, so 1 is added to reach the true edge: a row of
    // height 60 at top 0 with a divider of 1 fills from 59 to 60.
    p->fillRect(QRectF(r.left(), r.bottom() + 1 - side.width, r.width(), side.width), side.color);
    if (option.state & QStyle::State_HasFocus) FocusFrame::paint(*p, option.rect);
    p->restore();
}
