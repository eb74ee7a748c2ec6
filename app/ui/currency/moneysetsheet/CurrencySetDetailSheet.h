#pragma once

#include "ui/common/AbsListSheet.h"
#include "ui/currency/CurrencyConvertor.h"

#include <QWidget>
#include <functional>
#include <optional>

class OverlayRoute;

// One currency of a per-currency sum: the code, the amount in its own sign
// and how it converts: "amount * price ≈ value in the base currency".
class CurrencyConvertItemWidget : public QWidget {
    Q_OBJECT
public:
    CurrencyConvertItemWidget(const QString& code, double amount, const std::optional<CurrencyMap>& map,
                              QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* e) override;
};

// The conversion details of a per-currency sum, currency by currency in
// the order of the sum. It shows only what it is given: no loads.
class CurrencySetDetailSheet : public AbsListSheet<QString> {
    Q_OBJECT
public:
    CurrencySetDetailSheet(const QString& title, const QString& subtitle, std::function<void()> callback,
                           const std::optional<AmountMap>& amounts, std::optional<CurrencyMap> map,
                           QWidget* parent = nullptr);

    static OverlayRoute* show(QWidget* context, const QString& title, const QString& subtitle,
                              const std::optional<AmountMap>& amounts, std::optional<CurrencyMap> map);

protected:
    QCoro::Task<std::optional<List>> loadFromDB() override;
    QCoro::Task<bool> needRefresh(std::optional<List> local) override;
    QCoro::Task<std::optional<List>> loadFromAPI() override;
    QWidget* buildItem(const QString& item, int index) override;
    std::vector<ActionItem> buildActions() override;

private:
    std::function<void()> _callback;
    AmountMap _amounts;
    std::optional<CurrencyMap> _map;
};
