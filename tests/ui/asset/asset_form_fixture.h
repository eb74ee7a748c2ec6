#pragma once

#include "asset_server_fixture.h"
#include "bean/AssetType.h"
#include "bean/Bank.h"
#include "ui/asset/submit/ChooseAssetTypeSheetWidget.h"
#include "ui/asset/submit/ChooseBankSheetWidget.h"
#include "ui/asset/submit/SubmitAssetCommonWidget.h"
#include "ui/base/Navigator.h"

#include <QKeyEvent>
#include <QLineEdit>

// The asset form and its pickers against the fake server: the server's
// kinds and banks, and the events the form sends, in order.
class AssetFormTest : public AssetServerTest {
protected:
    void SetUp() override {
        AssetServerTest::SetUp();
        for (const char* name : {"asset.submit", "bill.add"}) {
            const QString n = QString::fromLatin1(name);
            auto h = EventBus::makeHandler([this, n](const EventPayload&) { sent << n; });
            EventBus::eventBus().addListener(n, h);
            _formHandlers.emplace_back(n, h);
        }
        server->replyJson(QStringLiteral("/asset/typelist"), kindsAnswer());
        server->replyJson(QStringLiteral("/asset/banklist"), banksAnswer());
    }
    void TearDown() override {
        for (const auto& [name, h] : _formHandlers) EventBus::eventBus().removeListener(name, h);
        AssetServerTest::TearDown();
    }

    static Json kind(const char* name, qint64 type, qint64 stype, const char* icon = "") {
        return Json{{"icon", icon}, {"name", name}, {"type", type}, {"stype", stype}, {"c", "#3366ff"}};
    }
    static Json kindsAnswer() {
        Json list = Json::array({Json{{"name", "资金账户"}, {"type", nullptr}},
                                 Json{{"name", "现金"}, {"type", kind("现金", 1, 11)}},
                                 Json{{"name", "储蓄卡"}, {"type", kind("储蓄卡", 1, 12)}},
                                 Json{{"name", "信用卡"}, {"type", nullptr}},
                                 Json{{"name", "信用卡"}, {"type", kind("信用卡", 2, 21)}},
                                 Json{{"name", "借入"}, {"type", kind("借入", 5, 51)}}});
        return Json{{"ec", 200}, {"data", Json{{"list", list}}}};
    }
    static Json bank(const char* name, const char* name2 = nullptr, const char* name3 = nullptr,
                     const char* icon = "https://img.example/bank.png") {
        Json b{{"icon", icon}, {"name", name}, {"c", "#cc0000"}};
        if (name2) b["name2"] = name2;
        if (name3) b["name3"] = name3;
        return b;
    }
    static Json banksAnswer() {
        Json list = Json::array({bank("招商银行", "CMB"), bank("中国银行", nullptr, "BOC"), bank("50%返现卡"),
                                 bank("5000积分卡"), bank("X_Y银行")});
        return Json{{"ec", 200}, {"data", Json{{"list", list}}}};
    }
    // A submit answer storing the sent account under the id, with a bill
    // when given.
    static Json submitAnswer(const Json& sentV, qint64 id, const std::optional<Json>& bill = std::nullopt) {
        Json stored = sentV;
        stored["id"] = id;
        Json data{{"asset", stored}};
        if (bill) data["bill"] = *bill;
        return Json{{"ec", 200}, {"data", data}};
    }

    template <typename T>
    T* onTop(const char* name) const {
        if (OverlayRoute* top = window->overlay()->topRoute())
            if (auto* w = top->findChild<T*>(QString::fromLatin1(name))) return w;
        return nullptr;
    }
    SubmitAssetCommonWidget* form() const {
        if (auto* f = onTop<SubmitAssetCommonWidget>("submitAssetPage")) return f;
        return qobject_cast<SubmitAssetCommonWidget*>(window->navigator()->currentPage());
    }
    QLineEdit* field(const char* name) const {
        return form() ? form()->findChild<QLineEdit*>(QString::fromLatin1(name)) : nullptr;
    }
    // Types the text key by key (also characters beyond ASCII, which the
    // test library's key tables lack).
    static void typeText(QWidget* w, const QString& text) {
        for (const QChar ch : text) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
            QCoreApplication::sendEvent(w, &press);
            QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(ch));
            QCoreApplication::sendEvent(w, &release);
        }
    }
    // Replaces what the field holds by typing, as a user would.
    void typeInto(const char* name, const QString& text) {
        QLineEdit* f = field(name);
        ASSERT_NE(f, nullptr) << name;
        f->setFocus();
        f->selectAll();
        QTest::keyClick(f, Qt::Key_Backspace);
        typeText(f, text);
    }
    // Clicks the named widget inside root; what the click opens or puts off
    // until after it (a zero-delay timer) has run when this returns.
    void clickIn(QWidget* root, const char* name) {
        ASSERT_NE(root, nullptr) << name;
        auto* w = root->findChild<QWidget*>(QString::fromLatin1(name));
        ASSERT_NE(w, nullptr) << name;
        clickCentre(w);
        runDeferred();
    }
    // The "v" of the last asset/submit, read back as JSON.
    Json lastSubmitted() const {
        const auto reqs = server->requestsTo(QStringLiteral("/asset/submit"));
        if (reqs.empty()) return Json();
        return Json::parse(reqs.back().field(QStringLiteral("v")).toStdString());
    }

    QStringList sent;

private:
    std::vector<std::pair<QString, EventHandler>> _formHandlers;
};
