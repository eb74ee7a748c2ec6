/*
 * Builds the tips sheets: a header with a close button, then a scrolling list of hints or a single
 * message, then the buttons. BaseTipsListSheet stores the title and options, and its build lays
 * out the sheet, calling the subclass's buildItem once per row; both subclasses therefore fill
 * _items first and call build last. Their rows are made of widgets without a parent, which
 * buildListItemWidget then adopts. Button handlers of the list sheets read the callbacks kept in
 * _o at the time of the press, and closing goes through closeRoute with a widget of the sheet.
 */
#include "ui/common/TipsSheets.h"

#include "generated/l10n.h"
#include "ui/base/base.h"
#include "ui/common/SheetTitleWidget.h"
#include "ui/common/SvgPicture.h"
#include "ui/theme/ThemeManager.h"
#include "ui/widget/kit_widgets.h"
#include "ui/widget/DecoratedBox.h"
#include "ui/widget/KitIcon.h"
#include "utils/DeviceUtils.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The round close button of sheet headers.
class RoundCloseButton : public QToolButton {
public:
    explicit RoundCloseButton(QWidget* parent) : QToolButton(parent) {
        setObjectName(QStringLiteral("sheetClose"));
        setFixedSize(32, 32);
        setCursor(Qt::PointingHandCursor);
        setToolTip(S::of().common_close());
        setAccessibleName(S::of().common_close());
        // The button passes itself to closeRoute, so the header needs no pointer to the sheet it
        // sits in.
        connect(this, &QToolButton::clicked, this, [this] { closeRoute(this); });
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(isDown() ? theme().canvasColor.darker(110) : theme().canvasColor);
        p.drawEllipse(QRectF(rect()));
        paintKitIcon(p, KitIconKind::Close, QRectF(6, 6, 20, 20), theme().hintColor);
    }
};

// The circled number of a numbered hint.
class IndexBadge : public QWidget {
public:
    IndexBadge(int number, QWidget* parent) : QWidget(parent), _number(number) {
        setObjectName(QStringLiteral("tipsIndex"));
        setFixedSize(24, 24);
        setProperty("number", number);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QColor fill = theme().bodySmall.color.value_or(Qt::gray);
        fill.setAlphaF(0.8);
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawEllipse(QRectF(rect()));
        QFont f = font();
        f.setPixelSize(12);
        p.setFont(f);
        p.setPen(theme().scheme.onSecondary);
        p.drawText(rect(), Qt::AlignCenter, QString::number(_number));
    }

private:
    int _number;
};

}  // namespace

// Takes over leading, title and subtitle by making them children of the row, so they can be
// created without a parent. leading and subtitle may be null, title may not. Without a leading
// widget the text starts at 16 px; with the 24 px badge it starts at 16 + 24 + 16 = 56.
QWidget* buildListItemWidget(QWidget* parent, QWidget* leading, QWidget* title, QWidget* subtitle) {
    auto* row = new QWidget(parent);
    row->setObjectName(QStringLiteral("tipsRow"));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(16, 10, 16, 10);
    layout->setSpacing(16);
    if (leading) {
        leading->setParent(row);
        layout->addWidget(leading, 0, Qt::AlignVCenter);
    }
    auto* column = new QVBoxLayout();
    column->setSpacing(2);
    title->setParent(row);
    column->addWidget(title);
    if (subtitle) {
        subtitle->setParent(row);
        column->addWidget(subtitle);
    }
    layout->addLayout(column, 1);
    return row;
}

SimpleSheetHeaderWidget::SimpleSheetHeaderWidget(const QString& title, std::optional<QString> subtitle,
                                                 QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("sheetHeader"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    ActionItem close;
    // Made without a parent because buildActionWidget moves it under the title widget. The item is
    // copied into the action list, but its copies hold the same pointer, so there is still one
    // button.
    close.widget = new RoundCloseButton(nullptr);
    layout->addWidget(divideWidget(new SheetTitleWidget(title, std::move(subtitle), {close})));
}

SimpleSheetConfirmButtonWidget::SimpleSheetConfirmButtonWidget(const QString& text, std::function<void()> onPressed,
                                                               std::optional<QColor> color, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("sheetButton"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 6, 16, 6);
    _button = new QPushButton(text, this);
    _button->setObjectName(QStringLiteral("sheetButtonPush"));
    _button->setCursor(Qt::PointingHandCursor);
    const ThemeData& t = theme();
    // The theme's raised-button colours; the dark look has none of its own
    // and takes the scheme's primary, as the toolkit's default does.
    const QColor fill = color.value_or(t.raisedButtonBackground.value_or(t.scheme.primary));
    // A caller's colour replaces only the fill; the text keeps the theme's colour, so the fill
    // must contrast with it.
    const QColor fg = t.raisedButtonForeground.value_or(t.scheme.onPrimary);
    // The border is set along with the background because some native styles keep painting their
    // own button face when only the background is given.
    _button->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: 8px;"
                                          " padding: 10px 16px; font-size: 15px; }"
                                          "QPushButton:pressed { background: %3; }")
                               .arg(cssColor(fill), cssColor(fg), cssColor(fill.darker(115))));
    if (onPressed) connect(_button, &QPushButton::clicked, this, std::move(onPressed));
    layout->addWidget(_button);
}

BaseTipsListSheet::BaseTipsListSheet(QString title, Options options, QWidget* parent)
    : QWidget(parent), _title(std::move(title)), _o(std::move(options)) {
    setObjectName(QStringLiteral("tipsListSheet"));
}

// Must run in the subclass's constructor, not in this one: during the base constructor the
// buildItem override is not yet in force and _items does not exist. It installs the layout of the
// sheet, so it is called once per sheet.
void BaseTipsListSheet::build(int itemCount) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new SimpleSheetHeaderWidget(_title, std::nullopt, this));

    auto* scroll = new SheetScrollArea(true, this);
    scroll->setObjectName(QStringLiteral("tipsList"));
    // Holds the hints and both buttons, so the buttons scroll along with the hints; it goes to the
    // scroll area only when it is complete.
    auto* rows = new QWidget();
    auto* list = new QVBoxLayout(rows);
    list->setContentsMargins(0, 8, 0, 0);
    list->setSpacing(0);
    for (int i = 0; i < itemCount; ++i) list->addWidget(buildItem(i));
    list->addSpacing(12);
    // A missing and an empty text both leave the button out. Its handler checks onSecondary at the
    // press and does nothing without one.
    if (_o.secondaryText && !_o.secondaryText->isEmpty()) {
        auto* secondary = new SimpleSheetConfirmButtonWidget(
            *_o.secondaryText, [this] { if (_o.onSecondary) _o.onSecondary(); }, theme().hintColor, rows);
        secondary->setObjectName(QStringLiteral("tipsSecondary"));
        list->addWidget(secondary);
    }
    if (_o.confirmText) {
        // A sheet told nothing else to do closes: "I see" must never be dead.
        auto* confirm = new SimpleSheetConfirmButtonWidget(
            *_o.confirmText,
            [this] {
                if (_o.onConfirm)
                    _o.onConfirm(this);
                else
                    closeRoute(this);
            },
            std::nullopt, rows);
        confirm->setObjectName(QStringLiteral("tipsConfirm"));
        // Enter on the sheet presses it.
        confirm->button()->setDefault(true);
        list->addWidget(confirm);
    }
    // On PCs this adds to the button's own lower margin: 6 + 24 = 30 px below the last button.
    if (DeviceUtils::isPCDevice()) list->addSpacing(24);
    scroll->setContent(rows);
    column->addWidget(scroll);
}

IndexTipsListSheet::IndexTipsListSheet(const QString& title, QStringList items, Options options, QWidget* parent)
    : BaseTipsListSheet(title, std::move(options), parent), _items(std::move(items)) {
    build(int(_items.size()));
}

QWidget* IndexTipsListSheet::buildItem(int index) {
    auto* text = plainLabel(_items[index], nullptr, "tipsText", true);
    TextStyle style;
    style.color = theme().bodySmall.color;
    style.applyTo(text);
    return buildListItemWidget(nullptr, new IndexBadge(index + 1, nullptr), text);
}

TileTipsListSheet::TileTipsListSheet(const QString& title, std::vector<TileItem> items, Options options,
                                     QWidget* parent)
    : BaseTipsListSheet(title, std::move(options), parent), _items(std::move(items)) {
    build(int(_items.size()));
}

QWidget* TileTipsListSheet::buildItem(int index) {
    const TileItem& item = _items[size_t(index)];
    auto* title = plainLabel(item.title, nullptr, "tipsTitle", true);
    theme().bodyLarge.withWeight(QFont::Medium).applyTo(title);
    auto* desc = plainLabel(item.description, nullptr, "tipsText", true);
    theme().bodySmall.applyTo(desc);
    // Without a picture address the row has no leading widget and leaves no gap for one.
    QWidget* icon = item.iconUrl ? new SvgPicture(*item.iconUrl, 32) : nullptr;
    return buildListItemWidget(nullptr, icon, title, desc);
}

SimpleTipsSheet::SimpleTipsSheet(const QString& title, const QString& message, const QString& buttonText,
                                 std::function<void(SimpleTipsSheet*)> onPressed, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("simpleTipsSheet"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new SimpleSheetHeaderWidget(title, std::nullopt, this));
    // Line height 1.6 needs a rich-text paragraph; the message itself is
    // escaped, so it is always shown as plain text.
    auto* text = new QLabel(this);
    text->setObjectName(QStringLiteral("tipsMessage"));
    text->setTextFormat(Qt::RichText);
    text->setWordWrap(true);
    // Escaping comes before the newline replacement; the other way round, the inserted break tags
    // would be escaped too and appear as text. The template is filled once, so a %1 inside the
    // message stays as written.
    text->setText(QStringLiteral("<p style=\"line-height:160%\">%1</p>")
                      .arg(message.toHtmlEscaped().replace(u'\n', QStringLiteral("<br/>"))));
    // text() returns the paragraph markup, so the message as given is kept here.
    text->setProperty("plainText", message);
    text->setContentsMargins(16, 12, 16, 12);
    TextStyle style;
    style.color = theme().bodySmall.color;
    style.applyTo(text);
    column->addWidget(text);
    // With an empty onPressed a press does nothing and the sheet stays open, unlike the confirm
    // button of the list sheets, which then closes the sheet.
    auto* button = new SimpleSheetConfirmButtonWidget(buttonText, [this, onPressed] {
        if (onPressed) onPressed(this);
    }, std::nullopt, this);
    button->button()->setDefault(true);
    column->addWidget(button);
    if (DeviceUtils::isPCDevice()) column->addSpacing(24);
}
