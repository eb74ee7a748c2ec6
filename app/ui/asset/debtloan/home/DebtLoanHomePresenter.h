#pragma once

#include "bean/Asset.h"
#include "core/sync/record_store.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>

// What the debts list shows of the presenter's work.
class DebtLoanHomeView {
public:
    virtual ~DebtLoanHomeView() = default;
    // Every list the presenter obtains, local first, then the server's.
    virtual void _updateList(const QList<Asset>& records) = 0;
};

class DebtLoanHomePresenter {
public:
    virtual ~DebtLoanHomePresenter() = default;
    // The stored records first; the server when forced, when none are
    // stored or when the last refresh is older than two hours.
    virtual QCoro::Task<> loadList(bool force, bool borrowed, int status) = 0;
};

// Loads one kind of debt records (borrowed or lent) in one state. A load
// that ends after the presenter is gone still stores the server's answer.
class DebtLoanHomePresenterImpl : public QObject, public DebtLoanHomePresenter {
public:
    static constexpr qint64 kRefreshIntervalMs = 7'200'000;

    DebtLoanHomePresenterImpl(DebtLoanHomeView* view, qint64 stype, int status);

    // The user key of the last server refresh of a sub-type and state.
    static QString refreshKey(qint64 stype, int status);

    QCoro::Task<> loadList(bool force, bool borrowed, int status) override;

private:
    // Replaces the claim user's stored records of the sub-type and state by
    // the server's in one transaction, those changed since the claim kept as
    // stored; nothing, with the old rows kept, on failure.
    static record_store::Kept _saveList(const answer_store::Claim& claim, qint64 stype, int status,
                                        const QList<Asset>& records);

    DebtLoanHomeView* _view;
    qint64 _stype;
    int _status;
};
