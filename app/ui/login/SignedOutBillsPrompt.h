#pragma once

#include "core/EventBus.h"
#include "core/json.h"
#include "ui/base/OverlayHost.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <optional>

class QWidget;

// Bills recorded on this device while nobody was signed in belong to no
// account, so they never go to whoever signs in next unasked (the
// synchroniser sends only the signed-in user's own bills). After a sign-in
// that finds such bills, the user is asked, with their count, whether to add
// them to the account: yes files them under the user, so they show in the
// user's default book, and synchronises; no leaves them on the device, shown
// again when signed out, and the next sign-in asks again.
//
// After a logout that leaves unsent bills of the departing user, a toast says
// how many wait for that account's next sign-in.
//
// Lives as long as its host (the home screen), over whose window it asks.
class SignedOutBillsPrompt : public QObject {
    Q_OBJECT
public:
    explicit SignedOutBillsPrompt(QWidget* host);
    ~SignedOutBillsPrompt() override;

    // The question while it is open.
    OverlayRoute* question() const { return _question; }

    // Files the counted signed-out bills (BillDao::listSignedOutBills) under
    // the signed-in user, starts a sync without waiting and has the home
    // lists read again; the number of bills adopted (nothing when nobody is
    // signed in or the write failed).
    static std::optional<int> adoptForCurrentUser(const QHash<qint64, Json>& counted);

private:
    void _onAccountChange(const EventPayload& payload);
    void _ask(QHash<qint64, Json> counted);

    QPointer<QWidget> _host;
    QPointer<OverlayRoute> _question;
    EventHandler _handler;
    // The user signed in last: whose unsent bills a logout leaves waiting.
    QString _userId;
};
