/*
 * Shows a fixed list of strings as tappable rows, and separately provides a tinted option card.
 * The sheet hands its options to AbsListSheet at construction and answers the loading hooks
 * without waiting for anything: the local load returns the same list, no refresh is asked for and
 * the remote load gives no value. buildItem makes the row for one option and ties its tap to the
 * callback, while the card gets its tap handler directly from the caller.
 */
#include "ui/common/SimpleOptionListSheet.h"

#include "ui/base/drawing.h"
#include "ui/common/SvgPicture.h"
#include "ui/theme/ThemeManager.h"
#include "ui/widget/DecoratedBox.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// An option row with a divider along its top edge.
class OptionRow : public TapArea {
public:
    using TapArea::TapArea;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const BorderSide side = buildDivider();
        p.fillRect(QRectF(0, 0, width(), side.width), side.color);
    }
};

}  // namespace

SimpleOptionListSheet::SimpleOptionListSheet(const QStringList& options, std::optional<QString> title,
                                             OnSelected onSelected, Options extra, QWidget* parent)
    : AbsListSheet<QString>({.title = std::move(title), .shrinkWrap = true},
                            List(options.begin(), options.end()), parent),
      _options(options),
      _onSelected(std::move(onSelected)),
      _extra(std::move(extra)) {
    setObjectName(QStringLiteral("simpleOptionListSheet"));
}

QCoro::Task<std::optional<SimpleOptionListSheet::List>> SimpleOptionListSheet::loadFromDB() {
    co_return List(_options.begin(), _options.end());
}

QCoro::Task<bool> SimpleOptionListSheet::needRefresh(std::optional<List>) { co_return false; }

QCoro::Task<std::optional<SimpleOptionListSheet::List>> SimpleOptionListSheet::loadFromAPI() {
    co_return std::nullopt;
}

QWidget* SimpleOptionListSheet::buildItem(const QString& item, int index) {
    // A custom row is returned as it is: the builder gets a null parent and the row gets no tap
    // handler here, so _onSelected is not called for it from this class.
    if (_extra.builder) return _extra.builder(nullptr, index);
    auto* row = new OptionRow();
    row->setObjectName(QStringLiteral("optionRow"));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->setSpacing(16);
    // iconSvg may be shorter than the options. With three options and two icons, row 2 gets none,
    // and its text starts at 16 px instead of 16 + 32 + 16 = 64.
    if (_extra.iconSvg && index < _extra.iconSvg->size()) {
        layout->addWidget(new SvgPicture(_extra.iconSvg->at(index), 32, row));
    }
    auto* column = new QVBoxLayout();
    column->setSpacing(2);
    auto* text = new QLabel(item, row);
    text->setObjectName(QStringLiteral("optionText"));
    text->setTextFormat(Qt::PlainText);
    theme().bodyMedium.applyTo(text);
    column->addWidget(text);
    if (_extra.hints && index < _extra.hints->size()) {
        auto* hint = new QLabel(_extra.hints->at(index), row);
        hint->setObjectName(QStringLiteral("optionHint"));
        hint->setTextFormat(Qt::PlainText);
        buildHintTextStyle().applyTo(hint);
        column->addWidget(hint);
    }
    layout->addLayout(column, 1);
    // Tested once here, as _onSelected is set only in the constructor; the handler can then call
    // it without a check, where an empty std::function would throw.
    if (_onSelected) {
        row->setOnTap([this, index, item] {
            // The callback may close the sheet; copy what it needs first.
            const OnSelected callback = _onSelected;
            callback(index, item);
        });
    }
    return row;
}

SheetOptionColoredItemWidget::SheetOptionColoredItemWidget(const QString& iconUrl, const QString& title,
                                                           const QString& subtitle, const QColor& color,
                                                           std::function<void()> onTap, bool isLast, QWidget* parent)
    : TapArea(parent) {
    setObjectName(QStringLiteral("coloredOption"));
    auto* outer = new QVBoxLayout(this);
    // Each card brings its own top margin of 16 and only the last one a bottom margin, so stacked
    // cards lie 16 px apart and not 32.
    outer->setContentsMargins(16, 16, 16, isLast ? 16 : 0);
    QColor tint = color;
    tint.setAlphaF(0.1);
    BoxDecoration deco = buildOptionBg(12);
    deco.color = tint;
    auto* card = new DecoratedBox(deco, this);
    // Lets clicks on the card and its labels through to this TapArea, which holds the tap handler.
    card->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(16, 14, 16, 14);
    row->setSpacing(12);
    row->addWidget(new SvgPicture(iconUrl, 32, card));
    auto* column = new QVBoxLayout();
    column->setSpacing(2);
    auto* titleLabel = new QLabel(title, card);
    titleLabel->setTextFormat(Qt::PlainText);
    TextStyle{}.withColor(color).withWeight(QFont::Bold).applyTo(titleLabel);
    column->addWidget(titleLabel);
    if (!subtitle.isEmpty()) {
        auto* sub = new QLabel(subtitle, card);
        sub->setTextFormat(Qt::PlainText);
        sub->setWordWrap(true);
        theme().bodySmall.withColor(color).applyTo(sub);
        column->addWidget(sub);
    }
    row->addLayout(column, 1);
    outer->addWidget(card);
    setOnTap(std::move(onTap));
}
