#pragma once

#include "bean/Card.h"

#include <QCoroTask>
#include <QObject>

// The card form as its presenter sees it.
class SubmitCardView {
public:
    virtual ~SubmitCardView() = default;
    // Success closes the form; a failure leaves it open with its inputs.
    virtual void onSubmitFinished(bool success) = 0;
};

// Sends a new or changed card to the server and stores the server's copy.
class SubmitCardPresenterImpl : public QObject {
    Q_OBJECT
public:
    explicit SubmitCardPresenterImpl(SubmitCardView* view, QObject* parent = nullptr);

    // A card with an id above 0 is a change of a stored card. "card.submit"
    // goes out when the server's copy was stored.
    QCoro::Task<> startSubmit(Card card);

private:
    SubmitCardView* _view;
};
