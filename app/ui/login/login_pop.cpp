/*
 * Builds the tappable login hint from nested widgets: a holder for the top margin, a tap area, and
 * a decorated card with the text and an arrow.
 */
#include "ui/login/login_pop.h"

#include "generated/l10n.h"
#include "ui/base/base.h"
#include "ui/home/HomeRoutes.h"
#include "ui/theme/ThemeManager.h"
#include "ui/widget/DecoratedBox.h"
#include "ui/widget/TapArea.h"
#include "utils/vibrate.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace login_pop {

QWidget* buildLoginTips(QWidget* parent) {
    auto* holder = new QWidget(parent);
    holder->setObjectName(QStringLiteral("loginHint"));
    auto* outer = new QVBoxLayout(holder);
    outer->setContentsMargins(0, 12, 0, 0);
    auto* tap = new TapArea(holder);
    tap->setObjectName(QStringLiteral("loginHintCard"));
    tap->setCursor(Qt::PointingHandCursor);
    outer->addWidget(tap);
    // The option shape, filled with the card colour.
    BoxDecoration shape = buildOptionBg();
    shape.filled = true;
    shape.color = themeProvider().current().cardColor;
    auto* card = new DecoratedBox(shape, tap);
    // The layout without margins stretches the card over the whole tap area, so a tap anywhere on
    // the card counts.
    auto* tl = new QVBoxLayout(tap);
    tl->setContentsMargins(0, 0, 0, 0);
    tl->addWidget(card);
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(16, 12, 8, 12);
    auto* text = new QLabel(S::of().login_tip_without_login_hint(), card);
    text->setObjectName(QStringLiteral("loginHintText"));
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    buildHintTextStyle().applyTo(text);
    // Stretch 1 gives the text the spare width; the arrow keeps its own.
    row->addWidget(text, 1);
    row->addWidget(buildArrowIndicator(card));
    // The tap area holds this callback itself, so the captured pointer is valid whenever it runs.
    // The login route is looked up at the tap, not when the card is built.
    tap->setOnTap([tap] {
        vibrate::vibrate_click();
        gotoPage(tap, HomeRoutes::instance().login());
    });
    return holder;
}

}  // namespace login_pop
