/*
 * Builds the upgrade offer as one column of labels over a row with two buttons. show copies the
 * record into a new body widget and hands that to the dialog frame, which returns the route to the
 * caller. The constructor does all the layout once from _info, so a different offer needs a new
 * dialog. The download button passes its own copy of the record to UpgradeKit::openDownload.
 */
#include "upgradekit/UpgradeVersionDialog.h"

#include "generated/l10n.h"
#include "ui/common/VLDialogReact.h"
#include "ui/theme/ThemeManager.h"
#include "upgradekit/UpgradeKit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QLabel* plainLabel(const QString& text, const char* name, const TextStyle& style, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    // QLabel guesses the format by default and would render tags found in feed text as markup;
    // plain text shows them literally.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    style.applyTo(label);
    return label;
}

QPushButton* textButton(const QString& text, const char* name, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

// Name "1.4.0" with code 52 gives "1.4.0-52"; a missing part is left empty, but the dash stays.
QString versionText(const UpgradeVersionInfo& info) {
    const QString code = info.versionCode ? QString::number(*info.versionCode) : QString();
    return info.versionName.value_or(QString()) + QLatin1Char('-') + code;
}

}  // namespace

// The argument is moved into _info first, so the body must read _info and not the emptied
// parameter.
UpgradeVersionDialog::UpgradeVersionDialog(UpgradeVersionInfo info, QWidget* parent)
    : QWidget(parent), _info(std::move(info)) {
    setObjectName(QStringLiteral("upgradeVersionDialog"));
    const ThemeData& theme = ThemeManager::instance().current();
    const S s = S::of();

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    // With the layout's own spacing at zero, the gaps are exactly the addSpacing calls below. The
    // first log line sits 8 + 4 = 12 under the version, neighbouring lines are 4 + 4 = 8 apart,
    // and the last is 4 + 12 = 16 above the buttons. Without log lines the gap is 8 + 12 = 20.
    column->setSpacing(0);
    column->setAlignment(Qt::AlignTop | Qt::AlignLeft);

    // The feed's title is optional and arrives as an empty string when absent or null, which
    // selects the translated default.
    const QString title = _info.title.isEmpty() ? s.upgrade_title() : _info.title;
    column->addWidget(plainLabel(title, "upgradeTitle", theme.appBarTitleText, this));
    column->addSpacing(4);
    column->addWidget(plainLabel(versionText(_info), "upgradeVersion", theme.bodySmall, this));
    column->addSpacing(8);
    for (const QString& line : _info.changeLogs.value_or(QStringList())) {
        column->addSpacing(4);
        column->addWidget(plainLabel(line, "upgradeLog", theme.bodyMedium.withoutColor(), this));
        column->addSpacing(4);
    }
    column->addSpacing(12);

    auto* row = new QHBoxLayout();
    row->setContentsMargins(0, 0, 0, 0);
    auto* ignore = textButton(s.upgrade_ignore(), "upgradeIgnore", this);
    theme.bodySmall.withoutColor().applyTo(ignore);
    if (theme.bodySmall.color) {
        // The window's style sheet colours flat buttons; this one keeps the
        // colour of small body text.
        ignore->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: transparent; border: none; }")
                                  .arg(cssColor(*theme.bodySmall.color)));
    }
    connect(ignore, &QPushButton::clicked, ignore, closeThen(ignore, {}));
    auto* download = textButton(s.upgrade_download(), "upgradeDownload", this);
    // The lambda captures a copy of the record and not this, so opening the link does not depend
    // on the dialog still existing after it closes.
    connect(download, &QPushButton::clicked, download, closeThen(download, [info = _info] {
                UpgradeKit::openDownload(info);
            }));
    row->addWidget(ignore);
    // The stretch takes the spare width and pushes the two buttons to opposite ends of the row.
    row->addStretch(1);
    row->addWidget(download);
    column->addLayout(row);
}

OverlayRoute* UpgradeVersionDialog::show(QWidget* context, const UpgradeVersionInfo& info) {
    DialogReactOptions options;
    options.content = new UpgradeVersionDialog(info);
    return showVLDialogReact(context, std::move(options));
}
