#pragma once

#include "bean/Card.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>

// The card notebook's screen as its presenter sees it.
class ICardManageView {
public:
    virtual ~ICardManageView() = default;
    // A list was loaded: the stored one, or the server's (fromServer; a
    // failed request also ends with fromServer and the old list).
    virtual void onGetList(bool fromServer) = 0;
    virtual void onDelete() = 0;
    virtual bool isEmptyList() const = 0;
};

// Loads, filters, orders and deletes the signed-in user's cards. The
// stored cards are shown first; the server is asked when none are shown,
// the user asks, or the last refresh is two hours old.
class CardManagePresenterImpl : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 kRefreshInterval = 7'200'000;
    static constexpr const char* kRefreshKey = "last_refresh_cardlist";
    static constexpr qint64 kAllTypes = -1;

    explicit CardManagePresenterImpl(ICardManageView* view, QObject* parent = nullptr);

    QCoro::Task<> refreshAuto();
    QCoro::Task<> refreshByUser();
    // Shows the cards of one type (kAllTypes: every card).
    void changeType(qint64 type);
    // A drag of a shown card from one position to another, the new one
    // counted with the card still in its old place (one past the last card
    // is allowed).
    void moveShown(int oldIndex, int newIndex);
    // Sends the shown order; true once the server took it.
    QCoro::Task<bool> saveOrders();
    QCoro::Task<> delete_(Card card);

    const QList<Card>& allCards() const { return _all; }
    const QList<Card>& shownCards() const { return _shown; }
    qint64 chosenType() const { return _type; }
    // (type, count) in chip order: every card first (only when there are
    // any), then each type in the order of its first card.
    const QList<QPair<qint64, int>>& typeCounts() const { return _typeCounts; }

    // What a copy puts on the clipboard: the number alone, or the number
    // with the bank, the owner and the remark that are set.
    static QString shareText(const Card& card, bool numberOnly);

private:
    QCoro::Task<> _doRefresh(bool force);
    void _onGetList(const std::optional<QList<Card>>& list, bool fromServer);
    void _filterTypes();
    void _filterList();

    ICardManageView* _view;
    QList<Card> _all;
    QList<Card> _shown;
    qint64 _type = kAllTypes;
    QList<QPair<qint64, int>> _typeCounts;
};
