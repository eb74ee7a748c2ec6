#include "ui/card/submit/SubmitCardContract.h"

#include "account/AccountManager.h"
#include "core/EventBus.h"
#include "core/KV.h"
#include "core/network/api/CardAPI.h"
#include "core/sync/answer_store.h"
#include "core/sync/record_store.h"
#include "database/AssetDao.h"
#include "ui/card/list/CardManageContract.h"
#include "ui/common/accepted_answer.h"

#include <QDebug>
#include <QPointer>

SubmitCardPresenterImpl::SubmitCardPresenterImpl(SubmitCardView* view, QObject* parent)
    : QObject(parent), _view(view) {}

QCoro::Task<> SubmitCardPresenterImpl::startSubmit(Card card) {
    QPointer<SubmitCardPresenterImpl> self(this);
    const bool edited = card.id > 0;
    const answer_store::Claim claim = answer_store::claimCopies(AccountManager::userId());
    const APIResult result = co_await CardAPI().submit(claim.userId, card.toJson());
    const Card* saved = result.isSuccess() ? result.dataAs<Card>() : nullptr;
    // The server holds the card as saved: a list that left before does not
    // write its older copy back, nor drop a new card it did not know.
    if (saved) record_store::markChanged(claim.userId, record_store::Kind::Cards, {saved->id});
    if (result.isSuccess() && !answer_store::holds(claim)) {
        // The user who saved has left: nothing of theirs is written, and
        // whoever came next is told nothing. The form still closes.
    } else if (saved && edited) {
        // An edited card that is no longer stored here changes nothing to show.
        if (CardDao().update(*saved)) EventBus::eventBus().sendEvent(QStringLiteral("card.submit"));
    } else if (saved && CardDao().insert(*saved)) {
        EventBus::eventBus().sendEvent(QStringLiteral("card.submit"));
    } else if (result.isSuccess()) {
        // The server holds the card: another press would make a second one.
        // The form closes and the notebook asks the server at its next load.
        qWarning() << "card form: the accepted card was not stored here";
        KV::removeUser(QString::fromLatin1(CardManagePresenterImpl::kRefreshKey));
        accepted_answer::announce({QStringLiteral("card.submit")});
    }
    if (self && _view) _view->onSubmitFinished(result.isSuccess());
}
