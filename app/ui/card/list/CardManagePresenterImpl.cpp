#include "ui/card/list/CardManageContract.h"

#include "account/AccountManager.h"
#include "core/network/api/CardAPI.h"
#include "core/network/background_requests.h"
#include "core/sync/answer_store.h"
#include "core/sync/record_store.h"
#include "database/AssetDao.h"
#include "generated/l10n.h"
#include "utils/functions.h"

#include <QDebug>

namespace {

// The list is the asking user's cards: filed under that user, it replaces
// those and no one else's, but for cards changed since the claim.
record_store::Kept storeCardList(const answer_store::Claim& claim, const QList<Card>& list) {
    return record_store::storeList<Card>(claim, record_store::Kind::Cards, list, [&](QList<Card> fresh) {
        for (Card& c : fresh) c.userid = claim.userId;
        return CardDao().replaceAll(fresh, QStringList{QStringLiteral("userid")}, {claim.userId});
    });
}

// The user's cards as stored, in the notebook's order.
QList<Card> storedCards(const QString& userId) {
    return CardDao()
        .listAll(QStringList{QStringLiteral("userid")}, {userId},
                 {{QStringLiteral("sort")}, {QStringLiteral("createtime"), false}})
        .value_or(QList<Card>());
}

}  // namespace

CardManagePresenterImpl::CardManagePresenterImpl(ICardManageView* view, QObject* parent)
    : QObject(parent), _view(view) {}

QCoro::Task<> CardManagePresenterImpl::refreshAuto() { return _doRefresh(false); }

QCoro::Task<> CardManagePresenterImpl::refreshByUser() { return _doRefresh(true); }

QCoro::Task<> CardManagePresenterImpl::_doRefresh(bool force) {
    QPointer<CardManagePresenterImpl> self(this);
    const QString uid = AccountManager::userId();
    if (!force) {
        _onGetList(storedCards(uid), false);
        if (!_shown.isEmpty() && !functions::isExpired(QString::fromLatin1(kRefreshKey), kRefreshInterval)) co_return;
    }
    if (!AccountManager::isLogin()) co_return;
    const answer_store::Claim claim = answer_store::claimCopies(uid);
    // The automatic refresh is the program's own request.
    QCoro::Task<APIResult> request = background_requests::sendAs(!force, [&] { return CardAPI().list(uid); });
    const APIResult result = co_await std::move(request);
    const auto* answer = result.isSuccess() ? result.dataAs<std::vector<Card>>() : nullptr;
    // Only while the user who asked is signed in: the cards of a user who
    // left (or erased the account) are neither stored nor shown.
    if (answer && answer_store::holds(claim)) {
        const QList<Card> list(answer->begin(), answer->end());
        // Stored even when the screen has gone meanwhile.
        const record_store::Kept kept = storeCardList(claim, list);
        if (kept)
            answer_store::stamp(claim, QString::fromLatin1(kRefreshKey));
        else
            qWarning() << "card notebook: the refreshed cards were not stored";
        // A card edited, moved or deleted since the request left shows as
        // the action left it.
        if (self) _onGetList(record_store::keptSome(kept) ? storedCards(claim.userId) : list, true);
    } else if (self) {
        _onGetList(std::nullopt, true);
    }
}

void CardManagePresenterImpl::_onGetList(const std::optional<QList<Card>>& list, bool fromServer) {
    if (list) _all = *list;
    _filterTypes();
    _filterList();
    if (_view) _view->onGetList(fromServer);
}

void CardManagePresenterImpl::_filterTypes() {
    _typeCounts.clear();
    if (_all.isEmpty()) return;
    _typeCounts.append({kAllTypes, int(_all.size())});
    for (const Card& c : std::as_const(_all)) {
        auto it = std::find_if(_typeCounts.begin(), _typeCounts.end(),
                               [&c](const QPair<qint64, int>& p) { return p.first == c.type; });
        if (it == _typeCounts.end())
            _typeCounts.append({c.type, 1});
        else
            ++it->second;
    }
}

void CardManagePresenterImpl::_filterList() {
    if (_type == kAllTypes) {
        _shown = _all;
        return;
    }
    _shown.clear();
    for (const Card& c : std::as_const(_all))
        if (c.type == _type) _shown.append(c);
}

void CardManagePresenterImpl::changeType(qint64 type) {
    _type = type;
    _filterList();
}

void CardManagePresenterImpl::moveShown(int oldIndex, int newIndex) {
    if (oldIndex < 0 || oldIndex >= _shown.size()) return;
    if (oldIndex < newIndex) --newIndex;
    _shown.move(oldIndex, std::clamp(newIndex, 0, int(_shown.size()) - 1));
}

QCoro::Task<bool> CardManagePresenterImpl::saveOrders() {
    QPointer<CardManagePresenterImpl> self(this);
    const QList<Card> order = _shown;
    std::vector<qint64> ids;
    for (const Card& c : order) ids.push_back(c.id);
    const answer_store::Claim claim = answer_store::claimCopies(AccountManager::userId());
    const APIResult result = co_await CardAPI().reorder(claim.userId, ids);
    if (!result.isSuccess()) co_return false;
    // Never for a user who left, whose cards may be erased by now; only the
    // places, so what a refresh stored since the notebook read its cards stays.
    if (!answer_store::holds(claim)) co_return true;
    // A list that left before the new order does not put the old one back.
    record_store::markChanged(claim.userId, record_store::Kind::Cards, QList<qint64>(ids.begin(), ids.end()));
    if (!CardDao().reOrder(claim.userId, QList<qint64>(ids.begin(), ids.end())))
        qWarning() << "card notebook: the new order was not stored";
    if (self) {
        // The next load reads the stored order; keep the lists in step.
        for (qsizetype i = 0; i < _shown.size(); ++i) _shown[i].sort = i;
        if (_type == kAllTypes) _all = _shown;
    }
    co_return true;
}

QCoro::Task<> CardManagePresenterImpl::delete_(Card card) {
    QPointer<CardManagePresenterImpl> self(this);
    const answer_store::Claim claim = answer_store::claimCopies(AccountManager::userId());
    const APIResult result = co_await CardAPI().delete_(claim.userId, card.id);
    if (!result.isSuccess()) co_return;
    // A list that left before the deletion does not bring the card back.
    record_store::markChanged(claim.userId, record_store::Kind::Cards, {card.id});
    // The card of the user who asked, whoever is signed in by now; that
    // user's screen is the only one told about it.
    const auto deleted = CardDao().deleteAll(QStringList{QStringLiteral("id"), QStringLiteral("userid")},
                                             {card.id, claim.userId});
    if (!answer_store::holds(claim)) co_return;
    if (!deleted || *deleted == 0) {
        // The server has deleted it: say the deletion did not land here and
        // show what the server keeps.
        qWarning() << "card notebook: a deleted card stayed stored";
        functions::toast(S::of().common_error_failed());
        if (self) co_await _doRefresh(true);
        co_return;
    }
    if (!self) co_return;
    auto sameId = [&card](const Card& c) { return c.id == card.id; };
    _all.removeIf(sameId);
    _shown.removeIf(sameId);
    if (_shown.isEmpty()) {
        _type = kAllTypes;
        _shown = _all;
    }
    _filterTypes();
    if (_view) _view->onDelete();
}

QString CardManagePresenterImpl::shareText(const Card& card, bool numberOnly) {
    const QString number = card.cardno.value_or(QString()).remove(QLatin1Char(' '));
    if (numberOnly) return number;
    QString text = QStringLiteral("卡号: ") + number;
    auto add = [&text](const char* label, const std::optional<QString>& value) {
        if (value && !value->isEmpty()) text += QStringLiteral("\r\n") + QString::fromUtf8(label) + *value;
    };
    add("银行: ", card.bank);
    add("户主: ", card.owner);
    add("备注: ", card.remark);
    return text;
}
