/*
 * Builds the rows, headers and small parts of bill lists as widget trees under the parent that is
 * passed in. The import and plan rows are put together from the same pieces: a circle, a title, an
 * optional thumbnail, a date with remark and an amount column. Both group headers go through one
 * builder, whose options decide whether the header can be tapped. Object names are set on the
 * parts so that they can be found in the finished tree.
 */
#include "ui/bill/widget/bill_item.h"

#include "generated/l10n.h"
#include "ui/base/base.h"
#include "ui/common/DatePickerWidget.h"
#include "ui/image/PictureView.h"
#include "ui/theme/FontConfigs.h"
#include "ui/theme/ThemeManager.h"
#include "ui/widget/DecoratedBox.h"
#include "ui/widget/TapArea.h"
#include "ui/widget/badges.h"
#include "utils/date_utils.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace bill_item {

namespace {

// Plain text is forced because QLabel otherwise guesses the format, and a remark that looks like
// HTML would be rendered as markup.
QLabel* label(const QString& text, const QString& name, const TextStyle& style, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setTextFormat(Qt::PlainText);
    style.applyTo(l);
    return l;
}

// A read-only row: a divider along its top, the card behind it.
class PlainRow : public QWidget {
public:
    explicit PlainRow(QWidget* parent) : QWidget(parent) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        // The background goes first, or it would cover the divider. The line starts at 16, the
        // left margin the rows give their content, and runs to the right edge.
        p.fillRect(rect(), theme().cardColor);
        p.setPen(QPen(theme().dividerColor, theme().dividerThickness));
        p.drawLine(QPointF(16, 0.25), QPointF(width(), 0.25));
    }
};

// A filled circle, with a short white bold text in it when given.
class ColorCircle : public QWidget {
public:
    ColorCircle(const QColor& color, int size, const QString& text, QWidget* parent)
        : QWidget(parent), _color(color), _text(text) {
        // The widget is fixed to a square, which is what makes the ellipse drawn over its whole
        // rectangle a circle.
        setFixedSize(size, size);
        setAccessibleName(text);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(_color);
        p.drawEllipse(QRectF(rect()));
        // A dot without text ends here, before the font and pen are set up.
        if (_text.isEmpty()) return;
        QFont f = font();
        f.setPixelSize(12);
        f.setBold(true);
        p.setFont(f);
        p.setPen(Qt::white);
        p.drawText(rect(), Qt::AlignCenter, _text);
    }

private:
    QColor _color;
    QString _text;
};

// The amount over the account text, end-aligned.
QVBoxLayout* amountColumn(const QString& money, const QColor& color, const std::optional<QString>& desc,
                          const TextStyle& descStyle, QWidget* parent) {
    // The layout has no parent yet: the caller's addLayout() takes it over, while the labels
    // belong to the given parent from the start. A missing and an empty description both leave the
    // second label out, so no blank line remains.
    auto* col = new QVBoxLayout();
    col->setSpacing(2);
    col->addWidget(label(money, QStringLiteral("billMoney"), TextStyle{color, 16}, parent), 0, Qt::AlignRight);
    if (desc && !desc->isEmpty()) col->addWidget(label(*desc, QStringLiteral("billDesc"), descStyle, parent), 0, Qt::AlignRight);
    return col;
}

}  // namespace

QWidget* buildColorCircle(QWidget* parent, const QColor& color, int size, const QString& text) {
    return new ColorCircle(color, size, text, parent);
}

QWidget* buildBillTitle(const Bill& bill, const QString& text, const TextStyle& style, QWidget* parent) {
    // The colour is settled before the branch because LineThrough takes it as an argument, while
    // the plain label gets it through the style. A style without a colour falls back to the main
    // text colour of the current theme. Both variants carry the same object name, so a search for
    // the title works either way.
    const QColor color = style.color.value_or(FontConfigs::getTextColorMain(theme().isDark()));
    if (bill.hasBaoxiaoed()) {
        auto* w = new LineThrough(color, text, 1.5, parent);
        w->setObjectName(QStringLiteral("billTitle"));
        w->setAccessibleName(text);
        style.applyTo(w);
        return w;
    }
    return label(text, QStringLiteral("billTitle"), style.withColor(color), parent);
}

void paintOtherMember(QPainter& p, const QPointF& at) {
    // The saved state keeps the shifted origin, pen and brush from leaking into whatever the
    // caller paints next.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(at);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor::fromRgba(0xFF9E9E9E));
    p.drawEllipse(QRectF(3, 2.5, 5, 5));
    // Qt counts angles in sixteenths of a degree, so 180 * 16 sweeps half a turn from three
    // o'clock over the top. Only the upper half of the 10 high box is filled, from y 8.5 to 13.5,
    // which gives the shoulders.
    p.drawPie(QRectF(0.5, 8.5, 10, 10), 0, 180 * 16);
    p.drawEllipse(QRectF(9.5, 3.5, 4, 4));
    p.drawPie(QRectF(10, 8.5, 6, 8), 0, 180 * 16);
    p.restore();
}

std::optional<QString> flagLabel(const Bill& bill) {
    const S s = S::of();
    // The combined case must be tested first; below the single tests it could never be reached,
    // and a bill with both flags would show just the first.
    if (bill.isNotCount() && bill.isNotBudget()) return s.bill_flag_both_short();
    if (bill.isNotCount()) return s.bill_flag_not_count_short();
    if (bill.isNotBudget()) return s.bill_flag_not_budget_short();
    return std::nullopt;
}

BillItemWidget* buildBillItemRow(int index, const std::optional<Bill>& bill, double slideRatio,
                                 const BillItemOptions& options, QWidget* parent) {
    return new BillItemWidget(index, bill, slideRatio, options, parent);
}

QWidget* buildCommonGroup(QWidget* parent, const QString& titleText, const std::optional<QString>& value,
                          const GroupOptions& options) {
    // The theme is only asked for a style when the options bring none.
    const TextStyle style =
        options.titleTextStyle.value_or(theme().bodyMedium.withSize(14).withWeight(QFont::DemiBold));
    auto* holder = new QWidget(parent);
    holder->setObjectName(QStringLiteral("billGroupHeader"));
    auto* outer = new QVBoxLayout(holder);
    outer->setContentsMargins(0, options.topMargin, 0, 0);
    outer->setSpacing(0);
    // The card is first created under the holder. In the tappable case, adding it to the tap
    // area's layout moves it there, so the tap area encloses the whole card but not the margin
    // above it.
    auto* card = new DecoratedBox(options.onClick ? buildOptionBgTop() : buildCardBgRoundTop(), holder);
    if (options.onClick) {
        auto* tap = new TapArea(holder);
        tap->setObjectName(QStringLiteral("billGroupTap"));
        tap->setCursor(Qt::PointingHandCursor);
        tap->setOnTap(options.onClick);
        auto* tapLayout = new QVBoxLayout(tap);
        tapLayout->setContentsMargins(0, 0, 0, 0);
        tapLayout->addWidget(card);
        outer->addWidget(tap);
    } else {
        outer->addWidget(card);
    }
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(16, 8, 16, 8);
    auto* left = new QVBoxLayout();
    left->setSpacing(2);
    left->addWidget(label(titleText, QStringLiteral("groupTitle"), style, card));
    if (options.hint) left->addWidget(label(*options.hint, QStringLiteral("groupHint"), buildHintTextStyle(), card));
    row->addLayout(left);
    row->addStretch(1);
    // A missing value still gives a label, with empty text, so the groupValue part exists in every
    // header.
    row->addWidget(label(value.value_or(QString()), QStringLiteral("groupValue"), style, card), 0, Qt::AlignVCenter);
    return holder;
}

// An empty onClick stays empty in the options, which makes buildCommonGroup choose the plain card
// without a tap area.
QWidget* buildBillGroup(QWidget* parent, const AbsBillGroup& group, std::function<void()> onClick, int topMargin) {
    GroupOptions o;
    o.onClick = std::move(onClick);
    o.topMargin = topMargin;
    return buildCommonGroup(parent, group.getTitle(), group.getTotal(), o);
}

QWidget* buildBillImageItem(QWidget* parent, const QString& imageName, int size, qreal cornerRadius, int marginRight,
                            std::function<void()> onTap) {
    // The cast in the next step is valid because the same test of onTap decided the type. The
    // function must not be moved away before both tests have run.
    QWidget* holder = onTap ? new TapArea(parent) : new QWidget(parent);
    if (onTap) static_cast<TapArea*>(holder)->setOnTap(std::move(onTap));
    // The space after the picture is part of the holder: size 22 with a margin of 2 gives a holder
    // of 24 x 22. The picture is placed by geometry at the left, so the gap stays on its right and
    // belongs to the tap area when there is one.
    holder->setFixedSize(size + marginRight, size);
    // Thumbnails decode at their shown size, never at full size.
    auto* picture = new PictureView(PictureView::Fit::Cover, holder);
    picture->setObjectName(QStringLiteral("billImagePicture"));
    picture->setGeometry(0, 0, size, size);
    picture->setCornerRadius(cornerRadius);
    picture->setDecodeWidth(size);
    picture->setBusyShown(false);
    picture->showAddress(Bill::getImageUrls(imageName, true));
    return holder;
}

QWidget* buildImportBillItemRow(QWidget* parent, const ImportBill& bill) {
    auto* row = new PlainRow(parent);
    row->setObjectName(QStringLiteral("importBillRow"));
    // Rows with an account text, a remark or the changed status get a vertical margin of 8, the
    // others 12, so that a row with little content does not look flat.
    const bool roomy = (bill.descinfo && !bill.descinfo->isEmpty()) || (bill.remark && !bill.remark->isEmpty()) ||
                       bill.status == Bill::STATUS_CHANGED;
    const int v = roomy ? 8 : 12;
    auto* frame = new QHBoxLayout(row);
    frame->setContentsMargins(16, v, 16, v);
    frame->setSpacing(0);
    // The dot and the amount take their colour from the same call, so they agree for every bill
    // type.
    frame->addWidget(buildColorCircle(row, getBillColor(int(bill.type)), 5), 0, Qt::AlignVCenter);
    frame->addSpacing(12);

    auto* left = new QVBoxLayout();
    left->setSpacing(2);
    // An empty category name counts as missing and falls back to the bill's own title.
    const QString name = bill.catename && !bill.catename->isEmpty() ? *bill.catename : bill.getTitle();
    left->addWidget(buildBillTitle(bill, name, theme().bodyMedium.withSize(16), row));
    auto* line = new QHBoxLayout();
    line->setSpacing(0);
    // The image list is only dereferenced behind hasImages(), and just its first picture is shown.
    if (bill.hasImages()) line->addWidget(buildBillImageItem(row, bill.images->first(), 22, 2));
    if (const auto flag = flagLabel(bill)) line->addWidget(new VLLabelWidget(*flag, 2, false, row));
    QString text = date_utils::time2Date(bill.time);
    if (bill.remark && !bill.remark->isEmpty()) text += QLatin1Char(' ') + *bill.remark;
    auto* dateRemark = label(text, QStringLiteral("billDateRemark"), theme().bodySmall, row);
    dateRemark->setMinimumWidth(0);
    // The stretch hands this label the rest of the line; the thumbnail and the flag tag keep their
    // own widths.
    line->addWidget(dateRemark, 1);
    left->addLayout(line);
    frame->addLayout(left, 1);
    frame->addSpacing(8);
    // Plain amounts: the import shows what the file holds, without type sign or currency.
    frame->addLayout(amountColumn(date_utils::formatMoney(bill.money), getBillColor(int(bill.type)), bill.descinfo,
                                  theme().bodySmall, row));
    return row;
}

QWidget* buildInstallmentPlanBillItemRow(QWidget* parent, const Bill& bill, int position, bool isFuture) {
    auto* row = new PlainRow(parent);
    row->setObjectName(QStringLiteral("planBillRow"));
    auto* frame = new QHBoxLayout(row);
    frame->setContentsMargins(16, 8, 16, 8);
    frame->setSpacing(0);
    // The position counts from zero, so 0 is shown as 1. Bills still ahead use the secondary
    // colour, past ones the hint colour.
    QWidget* number = buildColorCircle(row, isFuture ? theme().scheme.secondary : theme().hintColor, 28,
                                       QString::number(position + 1));
    number->setObjectName(QStringLiteral("planNumber"));
    frame->addWidget(number, 0, Qt::AlignVCenter);
    frame->addSpacing(12);
    auto* left = new QVBoxLayout();
    left->setSpacing(2);
    left->addWidget(buildBillTitle(bill, bill.getTitle(), theme().bodyMedium, row));
    auto* line = new QHBoxLayout();
    line->setSpacing(0);
    if (bill.hasImages()) line->addWidget(buildBillImageItem(row, bill.images->first(), 12, 2));
    QString text = date_utils::time2Date(bill.time);
    if (bill.remark && !bill.remark->isEmpty()) text += QLatin1Char(' ') + *bill.remark;
    line->addWidget(label(text, QStringLiteral("billDateRemark"), buildHintTextStyle(), row), 1);
    left->addLayout(line);
    frame->addLayout(left, 1);
    frame->addSpacing(8);
    date_utils::MoneyTextOptions o;
    // Unlike the import row, this one passes the bill type on, so the amount is formatted for that
    // type.
    o.billType = int(bill.type);
    frame->addLayout(amountColumn(date_utils::formatMoney(bill.money, o), getBillColor(int(bill.type)), bill.descinfo,
                                  buildHintTextStyle(), row));
    return row;
}

}  // namespace bill_item
