#include "ui/card/submit/SubmitCardContract.h"

#include "account/AccountManager.h"
#include "core/EventBus.h"
#include "core/KV.h"
#include "core/network/api/CardAPI.h"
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
    const QString uid = AccountManager::userId();
    const APIResult result = co_await CardAPI().submit(uid, card.toJson());
    if (result.isSuccess() && !AccountManager::isSignedIn(uid)) {
        // The card is the server's for a user who has left: nothing of it
        // (its number least of all) is stored or told to whoever is signed
        // in now; the form closes.
        if (self && _view) _view->onSubmitFinished(true);
        co_return;
    }
    const Card* saved = result.isSuccess() ? result.dataAs<Card>() : nullptr;
    if (saved && edited) {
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
