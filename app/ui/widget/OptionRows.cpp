/*
 * Builds the rows of settings and forms: the constructors put a title on the left and a control,
 * field or value on the right, and the tappable rows paint their own background. Titles with an
 * optional second line go through titleColumn, and most fills go through paintRow. The default
 * card colour is read from the theme at paint time, while text styles are applied once during
 * construction. Widgets handed in by the caller become children of the row or of a box inside it,
 * so Qt deletes them along with the row.
 */
#include "ui/widget/OptionRows.h"

#include "ui/theme/FontConfigs.h"
#include "ui/theme/ThemeManager.h"
#include "ui/widget/DecoratedBox.h"
#include "ui/widget/InputFormatters.h"
#include "ui/widget/KitIcon.h"
#include "ui/widget/TypedMoney.h"
#include "ui/widget/kit_widgets.h"
#include "ui/widget/switches.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>
#include <climits>

namespace {

// Half the list rows' horizontal content padding (16).
constexpr int kRowPadding = 8;

// A title with an optional second line under it.
QWidget* titleColumn(QWidget* parent, QWidget* title, const std::optional<QString>& sub, const TextStyle& subStyle,
                     bool elide = false) {
    // With no second line the title itself comes back, without a wrapping box, so callers must add
    // the returned widget to their layout and not the title they passed in.
    if (!sub) return title;
    auto* box = new QWidget(parent);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    title->setParent(box);
    column->addWidget(title);
    auto* second = plainLabel(*sub, box, "rowSubtitle");
    subStyle.applyTo(second);
    if (!elide) second->setWordWrap(true);
    column->addWidget(second);
    return box;
}

// The fill comes first and the divider is drawn over it. With a shape only the rounded path is
// filled, which leaves the corners showing whatever lies behind the row.
void paintRow(QWidget* w, const QColor& fill, const std::optional<CornerRadii>& shape, bool bottomDivider) {
    QPainter p(w);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(w->rect());
    if (shape) {
        p.fillPath(roundedPath(r, *shape), fill);
    } else {
        p.fillRect(r, fill);
    }
    if (bottomDivider) {
        const BorderSide side = buildDivider(0.5);
        // The line lies inside the row, against its bottom edge: at a height of 52 and a line
        // width of 0.5 it covers 51.5 to 52. The antialiasing set above renders such a part of a
        // pixel as a blend.
        p.fillRect(QRectF(0, r.height() - side.width, r.width(), side.width), side.color);
    }
}

}  // namespace

OptionGroup::OptionGroup(const QString& title, QWidget* trailing, QWidget* parent) : QWidget(parent) {
    auto* label = plainLabel(title, this, "optionGroupTitle");
    theme().bodyLarge.withWeight(QFont::Bold).applyTo(label);
    _build(label, trailing);
}

OptionGroup::OptionGroup(QWidget* titleWidget, QWidget* trailing, QWidget* parent) : QWidget(parent) {
    _build(titleWidget, trailing);
}

// Shared by both constructors. The title may arrive as a child of the group or of something else;
// either way it ends up inside the card, which is rounded only at the top so that rows can follow
// on below.
void OptionGroup::_build(QWidget* title, QWidget* trailing) {
    setObjectName(QStringLiteral("optionGroup"));
    setAccessibleName(QString());
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 12, 0, 0);
    auto* card = new DecoratedBox(buildCardBg({.onlyTop = true}), this);
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(kRowPadding, 12, kRowPadding, 8);
    title->setParent(card);
    row->addWidget(title, 1);
    if (trailing) {
        trailing->setParent(card);
        row->addWidget(trailing);
    }
    outer->addWidget(card);
}

OptionItem::OptionItem(const QString& title, QWidget* trailing, std::optional<QString> subTitle,
                       std::function<void()> onTap, std::optional<BoxDecoration> decoration, QWidget* parent)
    : TapArea(parent), _decoration(std::move(decoration)) {
    setObjectName(QStringLiteral("optionItem"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 14, 16, 14);
    row->setSpacing(8);
    auto* label = plainLabel(title, this, "optionTitle");
    theme().bodyMedium.applyTo(label);
    // An empty subtitle counts as none. titleColumn only asks whether a value is present, so an
    // empty string would still add a blank line and 2 px of spacing.
    if (subTitle && subTitle->isEmpty()) subTitle.reset();
    row->addWidget(titleColumn(this, label, subTitle, theme().bodySmall), 1);
    if (trailing) {
        trailing->setParent(this);
        row->addWidget(trailing);
    }
    setOnTap(std::move(onTap));
}

void OptionItem::paintEvent(QPaintEvent*) {
    // A decoration replaces the card fill and the divider together, so it has to bring its own
    // bottom edge if one is wanted.
    if (_decoration) {
        QPainter p(this);
        _decoration->paint(p, QRectF(rect()));
        return;
    }
    paintRow(this, theme().cardColor, std::nullopt, true);
}

// The field is created by the caller and must not be null, as it is used unchecked. The options
// are moved into _o before the body runs, so the body and the later handlers read _o and never o.
OptionEditItem::OptionEditItem(const QString& title, QLineEdit* field, OptionEditItemOptions o, QWidget* parent)
    : TapArea(parent), _o(std::move(o)), _field(field) {
    setObjectName(QStringLiteral("optionEditItem"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 4, 8, 4);
    row->setSpacing(8);
    auto* label = plainLabel(title, this, "optionTitle");
    theme().bodyLarge.applyTo(label);
    row->addWidget(titleColumn(this, label, _o.subTitleText, buildHintTextStyle()));

    _field->setParent(this);
    _field->setObjectName(QStringLiteral("optionField"));
    _field->setEnabled(_o.isEnabled);
    _field->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    if (_o.hintText) _field->setPlaceholderText(*_o.hintText);
    if (_o.isMoney) _field->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    // One line at least; QLineEdit is one line, so more than one is noted
    // for callers that swap in a multi-line editor.
    _lines = qMax(1, _o.maxLine);
    // Precision goes in ahead of length, so the length limit judges text already held to two
    // fraction digits. A plain field without a limit passes an empty list.
    std::vector<InputFormatter> formatters;
    if (_o.isMoney) formatters.push_back(precisionFormatter(PrecisionLimitFormatter(2)));
    if (_o.lengthLimit > 0) formatters.push_back(lengthLimitingFormatter(_o.lengthLimit));
    applyInputFormatters(_field, std::move(formatters));
    // A limit of 0 or below means none, which is expressed here as INT_MAX: -1 becomes INT_MAX,
    // while 9 stays 9.
    if (_o.isMoney) typed_money::acceptTypedMoney(_field, {.maxLength = _o.lengthLimit > 0 ? _o.lengthLimit : INT_MAX});
    // The size of the row's title: what is typed reads as well as its name.
    TextStyle style = theme().bodyLarge;
    style.color = _o.isEnabled ? theme().scheme.secondary : theme().disabledColor;
    style.weight = FontConfigs::getFontWeightForSpan();
    style.applyTo(_field);
    // No frame and no background, so the row's own paint shows through. The 12 px of padding and
    // the row's 4 px margin together keep the text 16 px from the upper and lower edges.
    _field->setStyleSheet(QStringLiteral("QLineEdit { border: none; background: transparent; padding: 12px 0px; }"));
    // Connected only when a callback was given, because calling an empty std::function throws.
    if (_o.onFieldSubmitted) {
        connect(_field, &QLineEdit::returnPressed, this, [this] { _o.onFieldSubmitted(_field->text()); });
    }
    row->addWidget(_field, 1);
    if (_o.withClearButton) {
        // Without the option _clear stays null, so users of clearButton() have to check it.
        _clear = new QToolButton(this);
        _clear->setObjectName(QStringLiteral("optionClear"));
        _clear->setAutoRaise(true);
        _clear->setCursor(Qt::PointingHandCursor);
        _clear->setIcon(kitIcon(KitIconKind::Clear, 18, theme().hintColor));
        _clear->setIconSize(QSize(18, 18));
        connect(_clear, &QToolButton::clicked, this, &OptionEditItem::_clearButton);
        row->addWidget(_clear);
    }
    setOnTap([this] { _requestFocus(); });
    // The field is the tab stop; a tap on the row only leads to it.
    setFocusPolicy(Qt::NoFocus);
    // Children without a cursor of their own inherit this one; the clear button keeps the hand set
    // above.
    setCursor(Qt::IBeamCursor);
    if (_o.autoFocus) _field->setFocus();
}

// Leaves a disabled field, or one that refuses focus, alone. The mouse reason makes it act as if
// clicked: QLineEdit selects its whole text when focus arrives by Tab, but not by mouse.
void OptionEditItem::_requestFocus() {
    if (_field->isEnabled() && _field->focusPolicy() != Qt::NoFocus) _field->setFocus(Qt::MouseFocusReason);
}

// The field is emptied first, so onClear already finds it blank.
void OptionEditItem::_clearButton() {
    _field->clear();
    if (_o.onClear) _o.onClear();
}

void OptionEditItem::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (_o.bgDecoration) {
        _o.bgDecoration->paint(p, QRectF(rect()));
    } else {
        p.fillRect(rect(), theme().cardColor);
    }
}

// The subtitle decides first: with both a subtitle and a switch the result is 12, with the switch
// alone 8, with neither 16.
int VLListTile::verticalPadding(bool hasSubtitle, bool trailingIsExcludeSemanticsSwitch) {
    if (hasSubtitle) return 12;
    return trailingIsExcludeSemanticsSwitch ? 8 : 16;
}

VLListTile::VLListTile(const QString& title, Options o, QWidget* parent) : TapArea(parent), _o(std::move(o)) {
    setObjectName(QStringLiteral("vlListTile"));
    // qobject_cast yields null for a null pointer as well as for another type, so a tile without a
    // trailing control gets the ordinary padding.
    const bool isSwitch = qobject_cast<ExcludeSemanticsSwitch*>(_o.trailing) != nullptr;
    const int v = verticalPadding(_o.subtitle.has_value(), isSwitch);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(kRowPadding * 2, v, kRowPadding * 2, v);
    // The layout adds no gaps by itself; the 12 px after the leading widget is added only when
    // there is one.
    row->setSpacing(0);
    if (_o.leading) {
        _o.leading->setParent(this);
        row->addWidget(_o.leading);
        row->addSpacing(12);
    }
    // A title control takes precedence, and the title string is then not shown.
    QWidget* titleWidget = _o.titleWidget;
    if (titleWidget) {
        titleWidget->setParent(this);
    } else {
        auto* label = plainLabel(title, this, "tileTitle");
        theme().bodyLarge.applyTo(label);
        titleWidget = label;
    }
    row->addWidget(titleColumn(this, titleWidget, _o.subtitle, theme().bodySmall), 1);
    if (_o.trailing) {
        _o.trailing->setParent(this);
        row->addWidget(_o.trailing);
    }
    setOnTap(_o.onTap);
}

void VLListTile::paintEvent(QPaintEvent*) { paintRow(this, _o.backgroundColor.value_or(theme().cardColor), _o.shape, false); }

ListTileWithLongTrailing::ListTileWithLongTrailing(const QString& title, Options o, QWidget* parent)
    : TapArea(parent), _o(std::move(o)) {
    setObjectName(QStringLiteral("longTrailingTile"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(kRowPadding * 2, 16, kRowPadding * 2, 16);
    row->setSpacing(0);
    auto* label = plainLabel(title, this, "tileTitle");
    theme().bodyLarge.applyTo(label);
    row->addWidget(titleColumn(this, label, _o.subtitle, buildHintTextStyle(), true));
    row->addSpacing(12);
    // One of three endings is chosen: controls win over text, and the arrow comes only with text.
    // If both are given, trailingText is not shown.
    if (!_o.trailingWidgets.empty()) {
        auto* box = new QWidget(this);
        box->setObjectName(QStringLiteral("trailingWidgets"));
        auto* inner = new QHBoxLayout(box);
        inner->setContentsMargins(0, 0, 0, 0);
        inner->setAlignment(Qt::AlignRight);
        for (QWidget* w : _o.trailingWidgets) {
            w->setParent(box);
            inner->addWidget(w);
        }
        row->addWidget(box, 1, Qt::AlignRight);
    } else if (_o.trailingText) {
        const TextStyle style = _o.trailingStyle.value_or(buildHintTextStyle());
        auto* text = plainLabel(*_o.trailingText, this, "trailingText");
        text->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        text->setMinimumWidth(0);
        // Ignored, together with the zero minimum, stops a long value from widening the row: the
        // label takes the width left over by the title and the arrow, however little that is. The
        // tooltip below carries the full value.
        text->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        style.applyTo(text);
        text->setToolTip(*_o.trailingText);
        row->addWidget(text, 1);
        // The arrow takes the colour of the text style, so a custom trailingStyle recolours both.
        row->addWidget(buildArrowIndicator(this, style.color));
    } else {
        // With nothing to show, the stretch takes the spare width and keeps the title at the left.
        row->addStretch(1);
    }
    setOnTap(_o.onTap);
}

void ListTileWithLongTrailing::paintEvent(QPaintEvent*) {
    paintRow(this, theme().cardColor, _o.shape, _o.bottomDivider);
}
