#pragma once

#include "bean/Currency.h"

#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QString>
#include <optional>

// What the currency screen is told by its presenter.
class ICurrencyManageView {
public:
    virtual ~ICurrencyManageView() = default;
    // A whole list (none after a failed download); final: the last answer
    // of this refresh.
    virtual void onGetCurrencyList(const std::optional<QList<Currency>>& list, bool final) = 0;
    virtual void onSearch(const QList<Currency>& list) = 0;
};

// The data road of the currency list: the download from the server, its
// freshness stamp and the local table that keeps the user's choices.
class CurrencyManagePresenterImpl {
public:
    // view: an object that is also an ICurrencyManageView, or none (sheets).
    explicit CurrencyManagePresenterImpl(QObject* view = nullptr) : _view(view) {}

    // Local list first (unless forced), then the server when forced, when
    // the local list is empty or stale.
    QCoro::Task<> startRefresh(bool force);
    // Stored currencies of type 1, chosen first.
    static QList<Currency> loadFromDB();
    // Stored chosen currencies of any type, chosen first.
    static QList<Currency> listSelected();
    // Codes and names that contain the keyword as typed (no wildcards).
    // Repeating the last keyword asks nothing; an answer for a keyword
    // replaced meanwhile is dropped.
    QCoro::Task<> search(QString keyword);
    // Writes the record's chosen mark to its stored row.
    static bool setSelect(const Currency& currency);

    static constexpr qint64 kRefreshIntervalMs = 1800000;
    // The user key of the last download's time.
    static QString stampKey() { return QStringLiteral("currency_list_refresh"); }

    // The list was never downloaded, or more than 30 minutes ago.
    static bool needRefreshData();
    // Downloads the list, stamps it, stores it (the user's chosen and
    // unchosen marks survive) and gives it back with the chosen currencies
    // first, each part by code; nothing when the request failed.
    QCoro::Task<std::optional<QList<Currency>>> loadFromAPI() const;

    // Chosen currencies first, then by code in code-unit order.
    static void sortList(QList<Currency>& list);

private:
    ICurrencyManageView* _viewOrNull() const;
    QPointer<QObject> _view;
    std::optional<QString> _lastKeyword;
};
