/*
 * Shows the notes of a release: a title row with a button for the full history, an optional remark
 * and the notes in groups. ChangeLogNotes holds the data and its look: forPlatform picks the texts
 * for a platform, heading and dotColor give a group its title and colour. UpgradeInfoDialog builds
 * the whole sheet once in its constructor, as one scrolling column in the order of notes.groups; a
 * press on the history button goes to _openHistory.
 */
#include "ui/common/UpgradeInfoDialog.h"

#include "build_settings.h"
#include "generated/l10n.h"
#include "ui/base/base.h"
#include "ui/common/SheetTitleWidget.h"
#include "ui/theme/ThemeManager.h"
#include "ui/widget/CompatScrollController.h"
#include "ui/widget/TapArea.h"
#include "ui/widget/kit_widgets.h"
#include "utils/crash/unawaited.h"
#include "ui/webview/WebPages.h"
#include "utils/log_event_handler.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

class Dot : public QWidget {
public:
    Dot(const QColor& color, QWidget* parent) : QWidget(parent), _color(color) { setFixedSize(4, 4); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(_color);
        p.drawEllipse(QRectF(rect()));
    }

private:
    QColor _color;
};

}  // namespace

// Windows gets the remark and the new-feature group, macOS the new-feature and fix groups, other
// platforms the new-feature group alone. The groups appear in the order they are pushed. The
// dialog draws a heading even for an empty group, so push one only when it has notes.
ChangeLogNotes ChangeLogNotes::forPlatform(AppPlatform platform) {
    ChangeLogNotes notes;
    if (platform == AppPlatform::Windows)
        notes.desc = QStringLiteral("Velmora 的 Windows 版仍在持续完善中，电脑端（Windows 和 Mac）会不定期发布更新。");
    notes.groups.push_back(
        {ChangeLogGroup::newlog, {QStringLiteral("【设置】中新增【实验室】：身在海外时可选择所在地区，让图片上传和加载更顺畅")}});
    // No improvements in this release.
    if (platform == AppPlatform::MacOS)
        notes.groups.push_back({ChangeLogGroup::fixlog, {QStringLiteral("支持更早版本的 macOS")}});
    return notes;
}

QString ChangeLogNotes::heading(ChangeLogGroup group) {
    switch (group) {
        case ChangeLogGroup::newlog:
            return QStringLiteral("🎉") + S::of().change_log_type_add();
        case ChangeLogGroup::optlog:
            return QStringLiteral("🌻") + S::of().change_log_type_optimized();
        case ChangeLogGroup::fixlog:
            return QStringLiteral("🐞") + S::of().change_log_type_fixed();
    }
    // Reached only by a value that no case names; the heading is then empty.
    return {};
}

QColor ChangeLogNotes::dotColor(ChangeLogGroup group) {
    switch (group) {
        case ChangeLogGroup::newlog:
            // fromRgba reads the value as alpha, red, green, blue: FF is full opacity, then 25, B8
            // and 7A give 37, 184 and 122.
            return QColor::fromRgba(0xFF25B87A);
        case ChangeLogGroup::optlog:
            return QColor::fromRgba(0xFF3792FA);
        case ChangeLogGroup::fixlog:
            return QColor::fromRgba(0xFFEB595E);
    }
    return {};
}

QString ChangeLogNotes::historyUrl() {
    // The two parts are joined without a slash between them, so kWebHost has to end with one.
    return QString::fromUtf8(build_settings::kWebHost) + QStringLiteral("clientweb/versionintro");
}

UpgradeInfoDialog::UpgradeInfoDialog(AppPlatform platform, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("upgradeInfoSheet"));
    // The sheet's panel is already in the card colour, with its corners.

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new SheetScrollArea(true, this);
    scroll->setObjectName(QStringLiteral("changeLogList"));
    // release() ends the smart pointer's ownership; setParent then ties the controller to the
    // dialog, which deletes it. A null result leaves the scroll area without a controller.
    auto* controller = CompatScrollController::adaptive(true, platform).release();
    if (controller) {
        controller->setParent(this);
        controller->attach(scroll);
    }
    auto* rows = new QWidget();
    auto* column = new QVBoxLayout(rows);
    column->setContentsMargins(0, 0, 0, 12);
    column->setSpacing(0);

    // Row 0: the title; a tap beside the history button closes the sheet.
    auto* titleRow = new TapArea(rows);
    titleRow->setObjectName(QStringLiteral("changeLogTitleRow"));
    auto* titleLayout = new QHBoxLayout(titleRow);
    titleLayout->setContentsMargins(16, 12, 16, 12);
    auto* title = plainLabel(S::of().change_log_title(), titleRow, "changeLogTitle", true);
    TextStyle titleStyle = theme().bodyLarge;
    titleStyle.size = 18;
    titleStyle.weight = QFont::Bold;
    titleStyle.applyTo(title);
    // Mouse events pass through the title to titleRow, so a tap on the text closes the sheet as
    // well.
    title->setAttribute(Qt::WA_TransparentForMouseEvents);
    titleLayout->addWidget(title, 1);
    ActionItem all;
    all.text = S::of().change_log_all();
    all.highlight = true;
    all.noBorder = true;
    all.onPressed = [this] { _openHistory(); };
    auto* history = new ListSheetActionButton(all, titleRow);
    history->setObjectName(QStringLiteral("changeLogAll"));
    titleLayout->addWidget(history);
    titleRow->setOnTap([this] { closeRoute(this); });
    column->addWidget(titleRow);

    const ChangeLogNotes notes = ChangeLogNotes::forPlatform(platform);
    if (notes.desc) {
        auto* desc = plainLabel(*notes.desc, rows, "changeLogDesc", true);
        theme().bodyMedium.applyTo(desc);
        desc->setContentsMargins(16, 6, 16, 6);
        column->addWidget(desc);
    }
    for (const auto& [group, items] : notes.groups) {
        auto* heading = plainLabel(ChangeLogNotes::heading(group), rows, "changeLogGroup", true);
        TextStyle h = theme().bodyLarge;
        h.size = 16;
        h.weight = QFont::Bold;
        h.applyTo(heading);
        heading->setContentsMargins(16, 10, 16, 6);
        column->addWidget(heading);
        for (const QString& note : items) {
            auto* row = new QWidget(rows);
            row->setObjectName(QStringLiteral("changeLogNote"));
            auto* line = new QHBoxLayout(row);
            line->setContentsMargins(16, 4, 16, 4);
            line->setSpacing(12);
            auto* text = plainLabel(note, row, "changeLogText", true);
            theme().bodyMedium.applyTo(text);
            // The dot sits level with the middle of the first line.
            auto* dotBox = new QWidget(row);
            dotBox->setFixedWidth(4);
            auto* dotColumn = new QVBoxLayout(dotBox);
            // Half the line height less half the 4 px dot: with a line height of 20 the margin is
            // 10 - 2 = 8, so the dot covers 8 to 12 and its centre lies at 10. The font is read
            // after applyTo has set it. The stretch below keeps the dot at the first line when a
            // note wraps.
            dotColumn->setContentsMargins(0, QFontMetrics(text->font()).height() / 2 - 2, 0, 0);
            dotColumn->addWidget(new Dot(ChangeLogNotes::dotColor(group), dotBox));
            dotColumn->addStretch(1);
            line->addWidget(dotBox);
            line->addWidget(text, 1, Qt::AlignTop);
            column->addWidget(row);
        }
    }
    scroll->setContent(rows);
    outer->addWidget(scroll);
}

void UpgradeInfoDialog::_openHistory() {
    // The page is opened first; the logging task is then started without waiting for its result.
    openWebPage(this, S::of().app_version_history(), ChangeLogNotes::historyUrl());
    unawaited(log_event_handler::logEvent(QStringLiteral("open_changelog")));
}
