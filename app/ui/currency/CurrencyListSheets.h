#pragma once

#include "bean/Currency.h"
#include "ui/common/AbsListSheet.h"
#include "ui/currency/CurrencyManagePresenter.h"
#include "ui/widget/TapArea.h"

#include <functional>

class OverlayRoute;

// A currency row of the currency sheets: the logo, the name over the code,
// sign and rate.
class CurrencySimpleItemWidget : public TapArea {
    Q_OBJECT
public:
    CurrencySimpleItemWidget(const Currency& currency, std::function<void()> onTap, bool compact = false,
                             QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* e) override;
};

// The two currency sheets share their rows and loading; they differ in
// which stored currencies they list. The caller's callback closes the sheet.
class CurrencyListSheetBase : public AbsListSheet<Currency> {
    Q_OBJECT
public:
    using OnChosen = std::function<void(const Currency&)>;
    CurrencyListSheetBase(bool chosenOnly, OnChosen onChosen, const QString& title, QWidget* parent = nullptr);

protected:
    QCoro::Task<std::optional<List>> loadFromDB() override;
    QCoro::Task<bool> needRefresh(std::optional<List> local) override;
    QCoro::Task<std::optional<List>> loadFromAPI() override;
    QWidget* buildItem(const Currency& item, int index) override;
    // A tapped row: the caller's callback (which closes the sheet).
    virtual void onRowTapped(const Currency& item);

    const bool _chosenOnly;
    OnChosen _onChosen;
    CurrencyManagePresenterImpl _presenter;
};

// Every currency of type 1, chosen ones first: the base currency is picked
// here. Only the 30-minute stamp decides on a download, so an empty table
// with a fresh stamp stays empty until the stamp runs out.
class ChooseCurrencyListSheet : public CurrencyListSheetBase {
    Q_OBJECT
public:
    ChooseCurrencyListSheet(OnChosen onChosen, const QString& title, QWidget* parent = nullptr);
    static OverlayRoute* show(QWidget* context, const QString& title, OnChosen onChosen);

protected:
    void onRowTapped(const Currency& item) override;
};

// The user's chosen currencies, from which a bill's or an account's
// currency is picked; it follows changes made on the currency screen.
class SelectedCurrencyListSheet : public CurrencyListSheetBase {
    Q_OBJECT
public:
    SelectedCurrencyListSheet(OnChosen onChosen, const QString& title, QWidget* parent = nullptr);
    static OverlayRoute* show(QWidget* context, const QString& title, OnChosen onChosen);

protected:
    EventMap initEventBus() override;
    std::vector<ActionItem> buildActions() override;
};
