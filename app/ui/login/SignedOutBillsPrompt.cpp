#include "ui/login/SignedOutBillsPrompt.h"

#include "account/AccountManager.h"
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
    const int count = BillDao().countSignedOutBills();
    if (count > 0 && !_question) _ask(count);
}

void SignedOutBillsPrompt::_ask(int count) {
    if (!_host) return;
    const S s = S::of();
    const QString askedFor = _userId;
    DialogReactOptions o;
    o.title = withCount(s.signed_out_bills_title(), count);
    o.message = s.signed_out_bills_msg();
    o.confirmText = s.signed_out_bills_add();
    o.cancelText = s.signed_out_bills_keep();
    // Only for the user who was asked: a logout (or another sign-in) while
    // the question was open adopts nothing.
    o.onConfirm = [askedFor] {
        if (AccountManager::isLogin() && AccountManager::userId() == askedFor) adoptForCurrentUser();
    };
    _question = showVLDialogReact(_host, std::move(o), false);
}

std::optional<int> SignedOutBillsPrompt::adoptForCurrentUser() {
    if (!AccountManager::isLogin()) return std::nullopt;
    const auto adopted = BillDao().adoptSignedOutBills(AccountManager::userId());
    if (!adopted) {
        qWarning() << "signed-out bills: they could not be added to the account";
        return std::nullopt;
    }
    if (*adopted > 0) {
        // Shown in the user's default book at once, on the server after the sync.
        EventBus::eventBus().sendEvent(QStringLiteral("bill.main_refresh_local"));
        unawaited(DataSyncer::dataSyncer().startSync());
    }
    return adopted;
}
