#pragma once

#include "core/sync/answer_store.h"
#include "ui/baoxiao/BxContract.h"

#include <QObject>
#include <QPointer>

// The presenter of one reimbursement list tab, living as a child of the
// view's object. The server is asked first; only an accepted reimbursement
// or undo changes the local bills and balances and sends
// "asset.refresh_local", "bill.main_refresh_local" and "bill.baoxiao_change".
// What the server accepted is mirrored locally even when the tab has gone
// meanwhile; only the hand-over to the view is dropped then.
class BxPresenterImpl : public QObject, public IBxPresenter {
    Q_OBJECT
public:
    // `view` may be null (nothing is handed over).
    BxPresenterImpl(IBxView* view, QObject* viewObject);

    QList<Bill> loadLocalList(bool reimbursed) override;
    QCoro::Task<std::optional<QList<Bill>>> refreshFromAPI(bool reimbursed) override;
    QCoro::Task<std::optional<QList<Bill>>> loadMoreFromAPI(bool reimbursed) override;
    QCoro::Task<bool> doBaoxiao(std::optional<Asset> account, QList<Bill> selection, double total,
                                std::optional<QDateTime> date) override;
    QCoro::Task<bool> unDoBaoxiao(QList<Bill> selection) override;
    bool hasMore() const override { return _hasMore; }
    bool actionUnderWay() const override { return _actionUnderWay; }

    // The cursor sent as "mt" with the next page.
    qint64 lastTime() const { return _lastTime; }

private:
    static QCoro::Task<std::optional<QList<Bill>>> _doLoadFromAPI(QPointer<BxPresenterImpl> self, bool reimbursed,
                                                                  bool refresh, qint64 cursor);
    static QCoro::Task<bool> _doBaoxiao(QPointer<BxPresenterImpl> self, std::optional<Asset> account,
                                        QList<Bill> selection, double total, std::optional<QDateTime> date);
    static QCoro::Task<bool> _unDoBaoxiao(QPointer<BxPresenterImpl> self, QList<Bill> selection);
    // Ends a reimbursement or undo: tells what the server accepted but the
    // ledger refused, and the bills left out as deleted; then the events
    // and the view. The result is `stored`.
    static bool _finishAction(const QPointer<BxPresenterImpl>& self, bool undo, bool accepted, bool stored,
                              const answer_store::Claim& claim, const QList<Bill>& deleted);
    static void _afterChange();
    void _showList(bool replace, const std::optional<QList<Bill>>& list, bool fromServer);

    IBxView* _view;
    qint64 _lastTime = 0;
    bool _hasMore = true;
    bool _actionUnderWay = false;
};
