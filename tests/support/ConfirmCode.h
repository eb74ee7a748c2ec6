#pragma once

// Answers the typed confirmation that guards a destructive action (clearing
// a book, deleting a batch): types the code the dialog shows and confirms.
#include "ui/base/OverlayHost.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace confirm_code {

// `top` is the route the confirmation dialog is shown in.
inline void pass(OverlayRoute* top) {
    ASSERT_NE(top, nullptr);
    auto* message = top->findChild<QLabel*>(QStringLiteral("dialogMessage"));
    auto* field = top->findChild<QLineEdit*>(QStringLiteral("dialogField"));
    auto* confirm = top->findChild<QPushButton*>(QStringLiteral("dialogConfirm"));
    ASSERT_TRUE(message && field && confirm);
    QTest::keyClicks(field, message->text().right(4));
    QTest::mouseClick(confirm, Qt::LeftButton);
}

}  // namespace confirm_code
