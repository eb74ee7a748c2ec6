#include "ui/login/SignedOutBillsPrompt.h"

#include "account/AccountManager.h"
#include "core/network/background_requests.h"
#include "core/sync/DataSyncer.h"
#include "database/BillDao.h"
#include "generated/l10n.h"
#include "ui/common/VLDialogReact.h"
#include "utils/crash/unawaited.h"
#include "utils/functions.h"

#include <QDebug>
#include <QWidget>

namespace {
const QString kAccountChange = QStringLiteral("account.change");

// The catalogue's texts hold no numbers: the count follows its label.
QString withCount(const QString& label, int count) { return label + QStringLiteral(": ") + QString::number(count); }
}  // namespace

SignedOutBillsPrompt::SignedOutBillsPrompt(QWidget* host)
    : QObject(host), _host(host), _userId(AccountManager::userId()) {
    setObjectName(QStringLiteral("signedOutBillsPrompt"));
    _handler = EventBus::makeHandler([this](const EventPayload& payload) { _onAccountChange(payload); });
    EventBus::eventBus().addListener(kAccountChange, _handler);
}

SignedOutBillsPrompt::~SignedOutBillsPrompt() { EventBus::eventBus().removeListener(kAccountChange, _handler); }

void SignedOutBillsPrompt::_onAccountChange(const EventPayload& payload) {
    const auto* in = std::any_cast<bool>(&payload);
    if (!in) return;
    if (!*in) {
        const QString departed = std::exchange(_userId, QString());
        const int waiting = departed.isEmpty() ? 0 : BillDao().countUnSync(departed);
        if (waiting > 0) functions::toast(withCount(S::of().logout_unsynced_msg(), waiting), 4000);
        return;
    }
    _userId = AccountManager::userId();
    if (_question) return;
    QHash<qint64, Json> counted = BillDao().listSignedOutBills();
    if (!counted.isEmpty()) _ask(std::move(counted));
}

void SignedOutBillsPrompt::_ask(QHash<qint64, Json> counted) {
    if (!_host) return;
    const S s = S::of();
    const QString askedFor = _userId;
    DialogReactOptions o;
    o.title = withCount(s.signed_out_bills_title(), int(counted.size()));
    o.message = s.signed_out_bills_msg();
    o.confirmText = s.signed_out_bills_add();
    o.cancelText = s.signed_out_bills_keep();
    // Only for the user who was asked: a logout (or another sign-in) while
    // the question was open adopts nothing. Only the bills counted: one
    // recorded or changed while the question was open is not what the user
    // agreed to; it waits for the next sign-in's question.
    o.onConfirm = [askedFor, counted = std::move(counted)] {
        if (AccountManager::isLogin() && AccountManager::userId() == askedFor) adoptForCurrentUser(counted);
    };
    _question = showVLDialogReact(_host, std::move(o), false);
}

std::optional<int> SignedOutBillsPrompt::adoptForCurrentUser(const QHash<qint64, Json>& counted) {
    if (!AccountManager::isLogin()) return std::nullopt;
    const auto adopted = BillDao().adoptSignedOutBills(AccountManager::userId(), counted);
    if (!adopted) {
        qWarning() << "signed-out bills: they could not be added to the account";
        return std::nullopt;
    }
    if (*adopted > 0) {
        // Shown in the user's default book at once, on the server after the sync.
        EventBus::eventBus().sendEvent(QStringLiteral("bill.main_refresh_local"));
        // Saved here already: the sync is the program's own request.
        unawaited(background_requests::sendQuietly([] { return DataSyncer::dataSyncer().startSync(); }));
    }
    return adopted;
}
