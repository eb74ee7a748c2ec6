/*
 * Extends the asset server fixture with cards: it makes them, stores them through CardDao, wraps
 * them in the server's JSON answers and counts "card.submit" events. The listener is added after
 * the base SetUp and must be removed before the base TearDown, because its handler writes to this
 * object.
 */
#pragma once

#include "bean/Card.h"
#include "core/network/api/CardAPI.h"
#include "database/AssetDao.h"
#include "ui/asset/asset_server_fixture.h"

// Cards for the notebook tests, and the server's answers about them.
class CardServerTest : public AssetServerTest {
protected:
    void SetUp() override {
        AssetServerTest::SetUp();
        auto h = EventBus::makeHandler([this](const EventPayload&) { ++cardSubmits; });
        EventBus::eventBus().addListener(QStringLiteral("card.submit"), h);
        _cardHandler = h;
    }
    void TearDown() override {
        EventBus::eventBus().removeListener(QStringLiteral("card.submit"), _cardHandler);
        AssetServerTest::TearDown();
    }

    static Card card(qint64 id, qint64 type, const char* number, const char* bank = "招商银行", const char* owner = "",
                     const char* remark = "", qint64 sort = 0) {
        Card c(id, QStringLiteral("A"), type, QString::fromLatin1(number), QString::fromUtf8(bank),
               QString::fromUtf8(owner), QString::fromUtf8(remark));
        // The creation time follows the id, so card 7 gets 1700000007 and no two ids share one.
        c.createtime = 1700000000 + id;
        c.sort = sort;
        return c;
    }
    static Json cardList(const QList<Card>& cards) {
        Json list = Json::array();
        for (const Card& c : cards) list.push_back(c.toJson());
        return Json{{"ec", 200}, {"data", Json{{"list", list}}}};
    }
    static Json refused() { return Json{{"ec", 500}, {"em", "忙"}}; }
    // A failed save ends this helper and marks the test failed, but the calling test runs on.
    static void storeCards(const QList<Card>& cards) { ASSERT_TRUE(CardDao().saveAll(cards)); }

    int cardSubmits = 0;

private:
    EventHandler _cardHandler;
};
