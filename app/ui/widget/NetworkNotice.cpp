/*
 * Builds a single row: hint-coloured text that takes the spare width, then a small rounded button
 * that runs the caller's callback.
 */
#include "ui/widget/NetworkNotice.h"

#include "generated/l10n.h"
#include "ui/theme/ThemeManager.h"
#include "ui/widget/buttons.h"
#include "ui/widget/kit_widgets.h"

#include <QHBoxLayout>
#include <QLabel>

NetworkNotice::NetworkNotice(std::function<void()> onRetry, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("networkNotice"));
    const ThemeData& t = ThemeManager::instance().current();
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 8, 16, 8);
    row->setSpacing(12);
    _text = plainLabel(S::of().list_rest_needs_network(), this, "networkNoticeText", true);
    t.bodySmall.withColor(t.hintColor).applyTo(_text);
    row->addWidget(_text, 1);
    // The button takes the callback over, so onRetry is empty from here on and must not be used
    // further down.
    _retry = new VLSecondaryButton(S::of().common_retry(), std::move(onRetry), {.small = true, .isRounded = true}, this);
    _retry->setObjectName(QStringLiteral("networkNoticeRetry"));
    row->addWidget(_retry, 0, Qt::AlignVCenter);
}
