#pragma once

#include "ui/asset/asset_server_fixture.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QTest>

// The plan screens' stage: signed in as "A", a fake server, a window, the
// toasts recorded.
class RepeatTaskUiTest : public AssetServerTest {
protected:
    // The widget named so inside the top dialog or sheet, else the window.
    template <typename T = QWidget>
    T* find(const QString& name) const {
        if (OverlayRoute* top = window->overlay()->topRoute())
            if (auto* w = top->findChild<T*>(name)) return w;
        return window->window()->findChild<T*>(name);
    }
    void click(const QString& name) {
        QWidget* w = find(name);
        ASSERT_NE(w, nullptr) << name.toStdString();
        clickCentre(w);
        QCoreApplication::processEvents();
    }
    // The button with this text in the top route.
    void clickText(const QString& text) {
        OverlayRoute* top = window->overlay()->topRoute();
        ASSERT_NE(top, nullptr);
        for (auto* b : top->findChildren<QAbstractButton*>()) {
            if (buttonText(b) == text && b->isVisible()) {
                clickCentre(b);
                QCoreApplication::processEvents();
                return;
            }
        }
        FAIL() << "no button " << text.toStdString();
    }
    void type(const QString& name, const QString& text) {
        auto* field = find<QLineEdit>(name);
        ASSERT_NE(field, nullptr) << name.toStdString();
        field->setFocus();
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, text);
    }
    // A button's text, also when a label inside it shows it.
    static QString buttonText(QAbstractButton* b) {
        if (!b->text().isEmpty()) return b->text();
        auto* label = b->findChild<QLabel*>();
        return label ? label->text() : QString();
    }
    int routes() const { return window->overlay()->routeCount(); }

    ToastRecorder toasts;
};
