/*
 * Lists banks under a search field and calls back with the one tapped. Both loads keep the
 * complete list in _allBanks, apart from the rows on show, so that clearing the search can bring
 * it back without another query. Typing restarts a timer, and its timeout searches the local bank
 * table, not the server or _allBanks. The field is made in the constructor, lent to the bar that
 * buildTitle creates, and read again by the search and by the server load.
 */
#include "ui/asset/submit/ChooseBankSheetWidget.h"

#include "core/network/api/AssetAPI.h"
#include "database/AssetDao.h"
#include "generated/l10n.h"
#include "ui/asset/submit/asset_form_parts.h"
#include "ui/asset/widget/asset_item.h"
#include "ui/base/drawing.h"
#include "ui/theme/ThemeManager.h"
#include "ui/widget/DecoratedBox.h"
#include "ui/widget/TapArea.h"
#include "ui/widget/kit_widgets.h"
#include "utils/functions.h"

#include <QDebug>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

namespace choose_bank_detail {

// The magnifier in front of the search field, in the hint colour.
class BankSearchIcon : public QWidget {
public:
    explicit BankSearchIcon(QWidget* parent) : QWidget(parent) { setFixedSize(28, 28); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPen pen(theme().hintColor, 2);
        pen.setCapStyle(Qt::RoundCap);
        p.setPen(pen);
        p.drawEllipse(QRectF(6, 6, 12, 12));
        // The handle has to touch the ring. The ring is centred on (12, 12) with radius 6, and its
        // 2-wide pen covers radii 5 to 7; the handle starts 4.5 right and 4.5 down, about 6.4 from
        // the centre, so the strokes meet.
        p.drawLine(QPointF(16.5, 16.5), QPointF(22, 22));
    }
};

}  // namespace choose_bank_detail

// Takes over a field made by the caller: it becomes a child of this bar and is deleted with it.
// The caller may keep its pointer only as long as the bar lives.
SearchBankInputWidget::SearchBankInputWidget(QLineEdit* field, std::function<void(const QString&)> onChanged,
                                             QWidget* parent)
    : QWidget(parent), _field(field) {
    setObjectName(QStringLiteral("searchBankInput"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 4, 16, 6);
    row->setSpacing(4);
    row->addWidget(new choose_bank_detail::BankSearchIcon(this));
    field->setParent(this);
    field->setFrame(false);
    field->setMaxLength(kMaxLength);
    field->setPlaceholderText(S::of().common_search());
    QPalette pal = field->palette();
    pal.setColor(QPalette::Text, theme().scheme.secondary);
    pal.setColor(QPalette::Base, Qt::transparent);
    field->setPalette(pal);
    // The field loses its own border and background because paintEvent draws the underline on the
    // bar itself.
    field->setStyleSheet(QStringLiteral("QLineEdit { border: none; background: transparent; color: %1; }")
                             .arg(theme().scheme.secondary.name()));
    // Focus changes are delivered to the field, not to this bar, so the bar has to watch them to
    // know when to redraw its line.
    field->installEventFilter(this);
    // textChanged also fires when code sets the text, so such changes start a search too.
    QObject::connect(field, &QLineEdit::textChanged, this, [onChanged = std::move(onChanged)](const QString& text) {
        if (onChanged) onChanged(text);
    });
    // Return only drops the focus; the search still waits for its timer.
    QObject::connect(field, &QLineEdit::returnPressed, field, [field] { field->clearFocus(); });
    row->addWidget(field, 1);
}

bool SearchBankInputWidget::eventFilter(QObject* watched, QEvent* event) {
    // Only a repaint is requested here. The event goes on to the base class, so the field still
    // handles its own focus.
    if (watched == _field && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) update();
    return QWidget::eventFilter(watched, event);
}

void SearchBankInputWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const bool focused = _field->hasFocus();
    const qreal width = focused ? 1.0 : 0.5;
    p.setPen(QPen(focused ? theme().scheme.secondary : theme().dividerColor, width));
    // Half the pen width is taken off so the stroke ends exactly at the bottom edge. At height 40
    // the focused line is centred on 39.5 and covers 39 to 40; the unfocused one is centred on
    // 39.75 and covers 39.5 to 40.
    const qreal y = height() - width / 2;
    p.drawLine(QPointF(16, y), QPointF(this->width() - 16, y));
}

// The first argument is ignored: the title always comes from the translations.
ChooseBankSheetWidget::ChooseBankSheetWidget(const QString&, std::optional<QString> subtitle, OnChoose onChoose,
                                             QWidget* parent)
    : AbsListSheet<Bank>({.title = S::of().title_choose_bank(), .subtitle = std::move(subtitle)}, std::nullopt,
                         parent),
      _onChoose(std::move(onChoose)) {
    setObjectName(QStringLiteral("chooseBankSheet"));
    // Created here because buildTitle hands this field to the search bar, and so must run after
    // this constructor.
    _searchField = new QLineEdit(this);
    _searchField->setObjectName(QStringLiteral("bankSearchField"));
    _searchTimer = new QTimer(this);
    // Single shot, so one pause in typing gives one search and the timer then rests until the next
    // change.
    _searchTimer->setSingleShot(true);
    _searchTimer->setInterval(kSearchDelayMs);
    connect(_searchTimer, &QTimer::timeout, this, [this] { _runSearch(); });
}

QWidget* ChooseBankSheetWidget::buildTitle(const QString& title, const std::optional<QString>& subtitle) {
    auto* header = new QWidget();
    auto* col = new QVBoxLayout(header);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    col->addWidget(new SheetTitleWidget(title, subtitle, {}, header));
    col->addWidget(new SearchBankInputWidget(_searchField, [this](const QString& text) { _search(text); }, header));
    return header;
}

QCoro::Task<std::optional<ChooseBankSheetWidget::List>> ChooseBankSheetWidget::loadFromDB() {
    const QList<Bank> banks = BankDao().listAll(std::nullopt, {}).value_or(QList<Bank>());
    // Kept aside for _runSearch, which shows this list again when the field is cleared.
    _allBanks = List(banks.begin(), banks.end());
    // A copy: the value handed back is moved into the shown list.
    co_return List(_allBanks);
}

QCoro::Task<bool> ChooseBankSheetWidget::needRefresh(std::optional<List>) {
    // An empty list on show always asks the server, however recent the stamp is.
    if (shownList().empty()) co_return true;
    co_return functions::isExpired(QString::fromLatin1(kRefreshKey), kRefreshIntervalMs);
}

QCoro::Task<std::optional<ChooseBankSheetWidget::List>> ChooseBankSheetWidget::loadFromAPI() {
    // The sheet may be closed and deleted while the server answers, and _allBanks and _searchField
    // are used after the wait.
    QPointer<ChooseBankSheetWidget> self(this);
    const APIResult result = co_await AssetAPI().bankList();
    if (!result.isSuccess()) co_return std::nullopt;
    const auto* answer = result.dataAs<std::vector<Bank>>();
    const List banks = answer ? *answer : List();
    // Stored before the check on the sheet, so an answer that arrives after closing is still used,
    // and before the search below, which reads the stored table.
    asset_form_parts::storeCatalogue(BankDao(), banks, kRefreshKey);
    if (!self) co_return std::nullopt;
    _allBanks = banks;
    // A search typed while the list was loading keeps its results.
    const QString typed = _searchField->text().trimmed();
    if (!typed.isEmpty()) {
        const QList<Bank> found = BankDao().search(typed);
        co_return List(found.begin(), found.end());
    }
    co_return List(_allBanks);
}

// The text passed in is not needed, since _runSearch reads the field when the timer fires.
void ChooseBankSheetWidget::_search(const QString&) {
    // Each change starts the wait again: only the newest text is searched.
    _searchTimer->start();
}

void ChooseBankSheetWidget::_runSearch() {
    const QString text = _searchField->text().trimmed();
    // Text of spaces alone is trimmed to nothing and brings back the full list; it is not counted
    // in _searchesRun.
    if (text.isEmpty()) {
        onGetData(_allBanks);
        return;
    }
    ++_searchesRun;
    const QList<Bank> found = BankDao().search(text);
    _onGetSearchResult(List(found.begin(), found.end()));
}

void ChooseBankSheetWidget::_onGetSearchResult(const List& list) { onGetData(list); }

QWidget* ChooseBankSheetWidget::buildItem(const Bank& item, int) {
    auto* row = new asset_form_parts::CardTapRow(true);
    row->setObjectName(QStringLiteral("chooseBankRow"));
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(16, 10, 16, 10);
    line->setSpacing(12);
    line->addWidget(new AssetIconWidget(item.icon.value_or(QString()), QString(), row));
    auto* texts = new QVBoxLayout();
    texts->setSpacing(2);
    QLabel* name = plainLabel(item.name, row, "chooseBankName");
    theme().bodyLarge.applyTo(name);
    texts->addWidget(name);
    // The second line prefers name2 and falls back to name3 when name2 is missing or empty. With
    // an empty name2 and a name3 of "ABC" it shows "ABC"; with neither, no second label is added
    // and the row has one line.
    const std::optional<QString> second = item.name2 && !item.name2->isEmpty() ? item.name2 : item.name3;
    if (second && !second->isEmpty()) {
        QLabel* sub = plainLabel(*second, row, "chooseBankSecondName");
        theme().bodySmall.applyTo(sub);
        texts->addWidget(sub);
    }
    line->addLayout(texts, 1);
    // The handler outlives this call, so it holds a copy of the bank and not the reference.
    const Bank bank = item;
    row->setOnTap([this, bank] {
        // The callback usually closes the sheet; keep what it needs first.
        const OnChoose callback = _onChoose;
        if (callback) callback(bank);
    });
    return row;
}
