/*
 * Lays out the rules label above the confirm and cancel buttons, all in the constructor. Colours
 * and text style are read from the current theme once, at that moment. After that only the three
 * connected signals act: the link opens the policy page, and either button closes the sheet.
 */
#include "ui/image/UploadImageTipsSheet.h"

#include "build_settings.h"
#include "generated/l10n.h"
#include "ui/base/base.h"
#include "ui/common/DialogFrame.h"
#include "ui/theme/FontConfigs.h"
#include "ui/theme/ThemeManager.h"
#include "ui/webview/WebPages.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

UploadImageTipsSheet::UploadImageTipsSheet(std::function<void()> onConfirm, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("uploadImageTips"));
    const ThemeData& t = themeProvider().current();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(0);

    // The rules text with the underlined "see more" that opens the policy page.
    auto* text = new QLabel(this);
    text->setObjectName(QStringLiteral("uploadTipsText"));
    text->setWordWrap(true);
    text->setTextFormat(Qt::RichText);
    const auto weight = FontConfigs::getFontWeightForSpan();
    // Both texts are escaped because the label reads rich text, where a "<" or "&" in a
    // translation would count as markup. They go in through a single arg call, so a "%3" inside a
    // translation is not replaced in turn.
    text->setText(QStringLiteral("%1 <a href=\"more\" style=\"color: %3; text-decoration: underline;\">%2</a>")
                      .arg(S::of().upload_image_tips().toHtmlEscaped(), S::of().common_see_more().toHtmlEscaped(),
                           t.bodyMedium.color.value_or(Qt::black).name()));
    TextStyle style = t.bodyMedium;
    // Works on a copy, so the theme's own style keeps its weight.
    if (weight) style = style.withWeight(*weight);
    style.applyTo(text);
    // The "more" in the link is only a marker: the handler ignores it and opens the configured
    // address.
    connect(text, &QLabel::linkActivated, this,
            [this] { openWebPage(this, std::nullopt, QString::fromUtf8(build_settings::kImagePolicyUrl)); });
    column->addWidget(text);
    column->addSpacing(24);

    auto* ok = new QPushButton(S::of().common_i_see(), this);
    ok->setObjectName(QStringLiteral("uploadTipsOk"));
    ok->setMinimumHeight(44);
    // onConfirm is moved away here and must not be used below.
    connect(ok, &QPushButton::clicked, this, closeThen(this, std::move(onConfirm)));
    column->addWidget(ok);
    auto* cancel = new QPushButton(S::of().common_cancel(), this);
    cancel->setObjectName(QStringLiteral("uploadTipsCancel"));
    cancel->setFlat(true);
    cancel->setMinimumHeight(44);
    cancel->setStyleSheet(QStringLiteral("QPushButton { text-align: center; }"));
    connect(cancel, &QPushButton::clicked, this, [this] { closeRoute(this); });
    column->addWidget(cancel);
}
