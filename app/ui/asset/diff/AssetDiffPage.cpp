/*
 * Asks whether a changed balance should also become a bill, and passes the answer to a callback at
 * most once. The constructor builds the rows from the two amounts and the remembered flags; the
 * category and book are looked up after the page has started. Picks made in the category sheet and
 * the flag dialog land in _category, _billFlags and _billFlagOpen, and the _show methods bring the
 * rows in line with them. _confirmResult turns these fields into the request, remembers them for
 * next time, closes the page and only then calls back.
 */
#include "ui/asset/diff/AssetDiffPage.h"

#include "account/AccountManager.h"
#include "book/BookManager.h"
#include "core/KV.h"
#include "core/UserApiConfigs.h"
#include "database/CategoryDao.h"
#include "generated/l10n.h"
#include "ui/base/OverlayHost.h"
#include "ui/base/base.h"
#include "ui/asset/submit/asset_form_parts.h"
#include "ui/base/drawing.h"
#include "ui/billflag/BillFlagDialog.h"
#include "ui/category/ChooseCategorySheetWidget.h"
#include "ui/theme/AppTheme.h"
#include "ui/theme/ThemeManager.h"
#include "ui/widget/KitIcon.h"
#include "ui/widget/OptionRows.h"
#include "ui/widget/VLAppBar.h"
#include "ui/widget/buttons.h"
#include "ui/widget/kit_widgets.h"
#include "utils/money/Decimal.h"
#include "utils/money/money_format.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace asset_diff_detail {

// The right side of a choice row: the text and an arrow, both in the hint
// colour while nothing is chosen.
class ChoiceTrailing : public QWidget {
public:
    ChoiceTrailing(const char* textName, QWidget* parent = nullptr) : QWidget(parent) {
        _row = new QHBoxLayout(this);
        _row->setContentsMargins(0, 0, 0, 0);
        _row->setSpacing(4);
        _text = plainLabel(QString(), this, textName);
        _row->addWidget(_text);
    }
    // May be called again and again: the label is reused and restyled, while the arrow is rebuilt
    // because its colour is given when it is made. The name hides QWidget::show() for callers that
    // hold this type, so here it sets the content and not the visibility.
    void show(const QString& text, bool hint) {
        const auto& t = theme();
        _text->setText(text);
        (hint ? t.bodyMedium.withColor(t.hintColor) : t.bodyMedium).applyTo(_text);
        // Deleting the old arrow also takes it out of the layout, so arrows do not pile up. On the
        // first call the pointer is null and the delete does nothing.
        delete _arrow;
        _arrow = buildArrowIndicator(this, hint ? std::optional<QColor>(t.hintColor) : std::nullopt);
        _row->addWidget(_arrow);
    }
    QLabel* text() const { return _text; }

private:
    QHBoxLayout* _row;
    QLabel* _text;
    QWidget* _arrow = nullptr;
};

// The label is made without a parent, so the caller has to put it into a row that takes it over.
// Without a colour it keeps the one of the theme's body style.
QLabel* valueLabel(const QString& text, const char* name, const std::optional<QColor>& color) {
    QLabel* l = plainLabel(text, nullptr, name);
    (color ? theme().bodyMedium.withColor(*color) : theme().bodyMedium).applyTo(l);
    return l;
}

// A bullet line of the guide card: a 4 x 4 dot beside the first text line.
QWidget* bulletLine(QWidget* parent, const QString& text, const TextStyle& style, const char* name) {
    auto* box = new QWidget(parent);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    QLabel* label = plainLabel(text, box, name, true);
    style.applyTo(label);
    auto* dotBox = new QWidget(box);
    auto* dotColumn = new QVBoxLayout(dotBox);
    dotColumn->setContentsMargins(0, 0, 0, 0);
    // Centres the dot on the first text line: a font height of 20 gives a spacer of (20 - 4) / 2 =
    // 8, so the dot covers 8 to 12. The style has to be on the label before this, since the height
    // is measured from its font. The stretch below the dot takes the remaining height when the
    // text wraps.
    dotColumn->addSpacing(qMax(0, (label->fontMetrics().height() - 4) / 2));
    auto* dot = new QLabel(dotBox);
    dot->setFixedSize(4, 4);
    // A style without a colour of its own lends the dot the label's text colour, so the two match
    // either way.
    const QColor dotColor = style.color.value_or(label->palette().color(QPalette::WindowText));
    dot->setStyleSheet(QStringLiteral("background: %1; border-radius: 2px;").arg(dotColor.name()));
    dotColumn->addWidget(dot);
    dotColumn->addStretch(1);
    row->addWidget(dotBox, 0, Qt::AlignTop);
    row->addWidget(label, 1);
    return box;
}

}  // namespace asset_diff_detail

// The card does not hide itself or remember that it was closed: its close button only runs
// onClose, which may be empty, and the owner does the rest.
AssetDiffHintWidget::AssetDiffHintWidget(std::function<void()> onClose, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("assetDiffHint"));
    const S s = S::of();
    const auto& t = theme();
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(12, 10, 12, 12);
    col->setSpacing(0);
    auto* top = new QHBoxLayout();
    QLabel* tips = plainLabel(s.common_tips(), this, "assetDiffHintTitle");
    t.bodyMedium.applyTo(tips);
    // The bold font starts from the label's font after the style was applied, so only the weight
    // changes; taken earlier, it would miss the style's size.
    QFont bold = tips->font();
    bold.setBold(true);
    tips->setFont(bold);
    top->addWidget(tips, 1);
    auto* close = new QToolButton(this);
    close->setObjectName(QStringLiteral("assetDiffHintClose"));
    close->setToolTip(s.common_close());
    close->setIcon(kitIcon(KitIconKind::Close, 16, t.hintColor));
    close->setIconSize(QSize(16, 16));
    close->setFixedSize(24, 24);
    close->setAutoRaise(true);
    close->setStyleSheet(QStringLiteral("QToolButton { background: %1; border: none; border-radius: 12px; }")
                             .arg(t.canvasColor.name()));
    QObject::connect(close, &QToolButton::clicked, this, [onClose = std::move(onClose)] {
        if (onClose) onClose();
    });
    top->addWidget(close);
    col->addLayout(top);
    col->addSpacing(6);
    const TextStyle body = t.bodyMedium.withSize(13);
    QLabel* intro = plainLabel(s.asset_money_diff_hint(), this, "assetDiffHintText", true);
    body.applyTo(intro);
    col->addWidget(intro);
    col->addSpacing(12);
    QLabel* options = plainLabel(s.common_option(), this, "assetDiffHintOptions");
    body.applyTo(options);
    QFont optionsFont = options->font();
    optionsFont.setBold(true);
    options->setFont(optionsFont);
    col->addWidget(options);
    col->addSpacing(8);
    col->addWidget(asset_diff_detail::bulletLine(this, s.asset_money_diff_not_hint(), body, "assetDiffHintNo"));
    col->addSpacing(4);
    col->addWidget(asset_diff_detail::bulletLine(this, s.asset_money_diff_yes_hint(), body, "assetDiffHintYes"));
}

void AssetDiffHintWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(theme().dividerColor, 1));
    p.setBrush(theme().cardColor);
    // The inset of 0.5 puts the 1 wide pen on pixel centres. Drawn on the bare rectangle, half of
    // the border would fall outside the widget and be cut off.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
}

// _billType is settled here from the two amounts and does not change afterwards, so the colour,
// the category lookup and the remembered category key all stay on the same side, spending or
// income. _book starts as a default book and _category as empty; _loadInitData fills in both
// later.
AssetDiffPage::AssetDiffPage(double oldValue, double newValue, OnResult onResult, QWidget* parent)
    : BasePage(parent),
      _oldValue(oldValue),
      _newValue(newValue),
      _onResult(std::move(onResult)),
      _billType(billTypeOf(oldValue, newValue)),
      _book(Book::newDefaultBook(static_cast<const QWidget*>(nullptr))) {
    setObjectName(QStringLiteral("assetDiffPage"));
    const S s = S::of();
    const auto& t = theme();
    _billFlagOpen = UserApiConfigs::isBillFlagOpen();
    // The flags of the last generated bill are the starting point, or 0 when none were stored.
    _billFlags = int(KV::getUserInt(QString::fromLatin1(kLastBillFlagKey), 0).value_or(0));

    QScrollArea* scroll = asset_form_parts::buildScrollPage(this, s.asset_money_diff_title(), "assetDiffScroll");

    auto* body = new QWidget();
    body->setObjectName(QStringLiteral("assetDiffBody"));
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(12, 12, 12, 24);
    column->setSpacing(0);

    // Users without a stored value get the guide, and closing it once turns it off for good. When
    // it is not built _guide stays null, which _closeGuide checks for.
    if (KV::getUserBool(QString::fromLatin1(kGuideKey), true)) {
        _guide = new AssetDiffHintWidget([this] { _closeGuide(); }, body);
        column->addWidget(_guide);
    }
    column->addWidget(new OptionGroup(s.asset_money_diff_bill_group(), nullptr, body));

    // Uses the same subtraction as billTypeOf, so amount, colour and type text agree: 100 to 150
    // gives 50 and income, 150 to 100 gives -50 and spending. A difference of 0 counts as spending
    // in both places.
    const double diff = Decimal::sub(newValue, oldValue);
    const QColor moneyColor = getBillColor(_billType);
    auto* diffRow = new OptionItem(s.asset_money_diff_bill_value(),
                                   asset_diff_detail::valueLabel(date_utils::formatMoney(diff), "assetDiffValue",
                                                                 moneyColor),
                                   std::nullopt, {}, std::nullopt, body);
    diffRow->setObjectName(QStringLiteral("assetDiffValueRow"));
    column->addWidget(diffRow);
    auto* typeRow = new OptionItem(
        s.str_type(),
        asset_diff_detail::valueLabel(diff > 0 ? s.income() : s.spend(), "assetDiffType", std::nullopt),
        std::nullopt, {}, std::nullopt, body);
    typeRow->setObjectName(QStringLiteral("assetDiffTypeRow"));
    column->addWidget(typeRow);

    auto* categoryTrailing = new asset_diff_detail::ChoiceTrailing("assetDiffCategory");
    _categoryText = categoryTrailing->text();
    // Kept as a plain QWidget because ChoiceTrailing is known only in this source file.
    // _showCategory casts it back without a check, so no other kind of widget may be stored here;
    // the same goes for _flagArrowBox and _showBillFlags.
    _categoryArrow = categoryTrailing;
    auto* categoryRow = new OptionItem(s.category(), categoryTrailing, std::nullopt, [this] { _chooseCategory(); },
                                       std::nullopt, body);
    categoryRow->setObjectName(QStringLiteral("assetDiffCategoryRow"));
    column->addWidget(categoryRow);

    auto* flagTrailing = new asset_diff_detail::ChoiceTrailing("assetDiffBillFlag");
    _flagText = flagTrailing->text();
    _flagArrowBox = flagTrailing;
    // The row is built even when the flag feature is off, because _showBillFlags decides on its
    // visibility and needs it to exist.
    _flagRow = new OptionItem(s.bill_flag_title(), flagTrailing, std::nullopt, [this] { _openBillFlagDialog(); },
                              std::nullopt, body);
    _flagRow->setObjectName(QStringLiteral("assetDiffBillFlagRow"));
    column->addWidget(_flagRow);

    _remark = new QLineEdit();
    _remark->setObjectName(QStringLiteral("assetDiffRemark"));
    OptionEditItemOptions remarkOptions;
    remarkOptions.lengthLimit = kRemarkMaxLength;
    remarkOptions.hintText = s.common_click_to_input();
    remarkOptions.withClearButton = true;
    // Enter only ends the editing; the page is answered by its two buttons alone.
    remarkOptions.onFieldSubmitted = [this](const QString&) { _remark->clearFocus(); };
    remarkOptions.bgDecoration = buildCardBg({.bgColor = t.cardColor, .onlyBottom = true});
    auto* remarkRow = new OptionEditItem(s.bill_remark_title(), _remark, remarkOptions, body);
    remarkRow->setObjectName(QStringLiteral("assetDiffRemarkRow"));
    column->addWidget(remarkRow);
    // The default remark goes in once; a cleared remark stays empty.
    _remark->setText(defaultRemark(oldValue, newValue));

    column->addSpacing(24);
    auto* buttons = new QHBoxLayout();
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(12);
    auto* no = new VLSecondaryButton(s.asset_money_diff_no(), [this] { _confirmResult(false); }, {}, body);
    no->setObjectName(QStringLiteral("assetDiffNo"));
    // On the light look the accent text barely stands out from its own
    // tint: a deeper shade of it keeps the button readable.
    if (!t.isDark()) {
        // Works on a copy of the look and replaces just its foreground. darker(125) divides the
        // colour's brightness by 1.25, so a value of 200 becomes 160 while the hue stays.
        KitButton::Look look = no->look();
        look.foreground = look.foreground.darker(125);
        no->setLook(look);
    }
    buttons->addWidget(no, 1);
    auto* yes = new ProcessButton(s.asset_money_diff_yes(), [this] { _confirmResult(true); }, {}, body);
    yes->setObjectName(QStringLiteral("assetDiffYes"));
    buttons->addWidget(yes, 1);
    column->addLayout(buttons);
    column->addStretch(1);
    // The body was made without a parent and belongs to the scroll area from here on. Its layout
    // has to be set before this call, or the scroll area would not show it properly.
    scroll->setWidget(body);

    // Both trailing widgets are still blank and get their first text here. The category reads as
    // not chosen until _loadInitData has run.
    _showCategory();
    _showBillFlags();
}

// Each bill type has its own key, last_category0 and last_category1, so a category remembered for
// spending is not offered for income.
QString AssetDiffPage::lastCategoryKey(int billType) {
    return QStringLiteral("last_category") + QString::number(billType);
}

int AssetDiffPage::billTypeOf(double oldValue, double newValue) {
    return Decimal::sub(newValue, oldValue) > 0 ? 1 : 0;
}

QString AssetDiffPage::defaultRemark(double oldValue, double newValue) {
    return S::of().asset_money_diff_short() + QLatin1Char('(') + date_utils::formatMoney(oldValue) +
           QStringLiteral(" ~ ") + date_utils::formatMoney(newValue) + QLatin1Char(')');
}

QString AssetDiffPage::billFlagText(int flags) {
    const S s = S::of();
    const bool notCount = flags & BillFlagDialog::kNotCount;
    const bool notBudget = flags & BillFlagDialog::kNotBudget;
    // The combined case has to come first: with both bits set, either of the single tests below
    // would match and hide the other flag.
    if (notCount && notBudget) return s.bill_flag_both();
    if (notCount) return s.bill_flag_not_count_short();
    if (notBudget) return s.bill_flag_not_budget_short();
    return s.common_not_select();
}

void AssetDiffPage::onStart() {
    QPointer<AssetDiffPage> self(this);
    // The lookups wait for the event loop, so onStart returns before the store is read. The page
    // is the timer's context and is also held by a QPointer, so nothing runs once it is gone.
    QTimer::singleShot(0, this, [self] {
        if (self) self->_loadInitData();
    });
}

void AssetDiffPage::_loadInitData() {
    const QString uid = AccountManager::userId();
    // -1 stands for nothing remembered, and only ids above 0 are looked up. If the stored category
    // is no longer found, _category stays empty and the default further down takes its place.
    const qint64 lastId = KV::getUserInt(lastCategoryKey(_billType), -1).value_or(-1);
    if (lastId > 0) _category = CategoryDao().findById(Json(static_cast<std::int64_t>(lastId)));
    const Book& current = BookManager::bookManager().currentBook();
    // The current book counts only if the user owns it; otherwise a default book stands in. This
    // has to be settled before the default category is searched, because the book's id is part of
    // that search, and _chooseCategory opens its sheet on the same book.
    _book = current.isBookOwner(uid) ? current : Book::newDefaultBook(this);
    if (!_category) _category = CategoryDao().findDefaultCategory(uid, _book.bookId, _billType);
    _showCategory();
}

void AssetDiffPage::_showCategory() {
    auto* trailing = static_cast<asset_diff_detail::ChoiceTrailing*>(_categoryArrow);
    if (_category && _category->name)
        trailing->show(*_category->name, false);
    else
        trailing->show(S::of().common_not_select(), true);
}

void AssetDiffPage::_showBillFlags() {
    // Set on each call and not just once, because the dialog returns the feature's switch along
    // with the flags: turned off there, the row disappears.
    _flagRow->setVisible(_billFlagOpen);
    static_cast<asset_diff_detail::ChoiceTrailing*>(_flagArrowBox)->show(billFlagText(_billFlags), _billFlags == 0);
}

void AssetDiffPage::_chooseCategory() {
    _remark->clearFocus();
    QPointer<AssetDiffPage> self(this);
    ChooseCategorySheetWidget::show(
        this, S::of().choose_category(), _book.bookId, 2, _billType,
        [self](const Category& category, const std::optional<Book>&) {
            // The page may be gone by the time a category is picked, so the handler holds it
            // weakly and drops the pick in that case.
            if (!self) return;
            // The pick closes the sheet from here, as the topmost layer of the host, before the
            // row takes the new name.
            if (OverlayHost* host = OverlayHost::of(self)) host->closeTop();
            self->_category = category;
            self->_showCategory();
        },
        {.withBookEntry = true});
}

void AssetDiffPage::_openBillFlagDialog() {
    _remark->clearFocus();
    QPointer<AssetDiffPage> self(this);
    // The values are copied so that building the dialog inside the sheet does not have to reach
    // back into the page.
    const int flags = _billFlags;
    const int type = _billType;
    showSheet(this, [self, flags, type](QWidget* parent) -> QWidget* {
        return new BillFlagDialog(
            flags, type,
            [self](bool enabled, int chosen) {
                if (!self) return;
                // An unchanged answer needs no redraw. A changed one is only held in the page;
                // _confirmResult is what writes the flags to the user's settings here, and only
                // when a bill is wanted.
                if (enabled == self->_billFlagOpen && chosen == self->_billFlags) return;
                self->_billFlagOpen = enabled;
                self->_billFlags = chosen;
                self->_showBillFlags();
            },
            parent);
    });
}

void AssetDiffPage::_closeGuide() {
    KV::saveUserBool(QString::fromLatin1(kGuideKey), false);
    // Hidden and not deleted, because this runs inside the click of the card's own close button,
    // which must outlive its signal.
    if (_guide) _guide->hide();
}

void AssetDiffPage::_confirmResult(bool generate) {
    // The first answer wins. The flag is never reset, so a second click on either button while the
    // page is closing cannot call back again.
    if (_answered) return;
    _answered = true;
    // Stays empty for a refusal, which is how the callback tells the answers apart. The remembered
    // category and flags are then left as they were.
    std::optional<AssetDiffParams> params;
    if (generate) {
        // A category made here that the sync exchanged since the page
        // opened goes as the server's, and is the one offered next time.
        if (_category) _category = CategoryDao().filedUnder(AccountManager::userId(), *_category);
        AssetDiffParams p;
        // -1 goes out when no category is chosen or the chosen one has no id. In that case the
        // remembered category is not overwritten either.
        p.cateid = _category && _category->id ? *_category->id : -1;
        p.billflag = _billFlags;
        // A remark of nothing but spaces goes out as an empty one.
        p.remark = _remark->text().trimmed();
        if (_category && _category->id) KV::saveUserInt(lastCategoryKey(_billType), *_category->id);
        KV::saveUserInt(QString::fromLatin1(kLastBillFlagKey), _billFlags);
        params = p;
    }
    // The page closes first; the answer may open or close other screens.
    const OnResult callback = _onResult;
    // The callback and the params are locals by now, so nothing after this line touches the page,
    // which closing may destroy.
    closeRoute(this);
    if (callback) callback(params);
}
