#include "ui/card/submit/SubmitCardContract.h"

#include "account/AccountManager.h"
#include "core/EventBus.h"
#include "core/network/api/CardAPI.h"
#include "database/AssetDao.h"

#include <QPointer>

SubmitCardPresenterImpl::SubmitCardPresenterImpl(SubmitCardView* view, QObject* parent)
    : QObject(parent), _view(view) {}

QCoro::Task<> SubmitCardPresenterImpl::startSubmit(Card card) {
    QPointer<SubmitCardPresenterImpl> self(this);
    const bool edited = card.id > 0;
    const APIResult result = co_await CardAPI().submit(AccountManager::userId(), card.toJson());
    const Card* saved = result.isSuccess() ? result.dataAs<Card>() : nullptr;
    if (saved) {
        const bool stored = edited ? CardDao().update(*saved) : CardDao().insert(*saved);
        // An edited card that is not stored here changes nothing to show.
        if (stored) EventBus::eventBus().sendEvent(QStringLiteral("card.submit"));
    }
    if (self && _view) _view->onSubmitFinished(saved != nullptr);
}
