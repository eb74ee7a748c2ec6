#pragma once

#include "utils/app_platform.h"

#include <QColor>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <optional>
#include <vector>

// The kinds of note of a release.
enum class ChangeLogGroup { newlog, optlog, fixlog };

// What is new in this release, per platform. The notes ship with the build;
// nothing is fetched.
struct ChangeLogNotes {
    std::optional<QString> desc;  // a free paragraph above the groups
    std::vector<std::pair<ChangeLogGroup, QStringList>> groups;  // only groups with notes, in order

    static ChangeLogNotes forPlatform(AppPlatform platform);
    static QString heading(ChangeLogGroup group);
    static QColor dotColor(ChangeLogGroup group);
    // The version history page on the maker's web host.
    static QString historyUrl();
};

// The sheet that tells what is new in the running version. Its title row
// links to the full version history (leaving the sheet open); a tap
// elsewhere on the title row closes it. It writes no setting: the caller
// decides when it shows and records that it did.
class UpgradeInfoDialog : public QWidget {
    Q_OBJECT
public:
    explicit UpgradeInfoDialog(AppPlatform platform = currentAppPlatform(), QWidget* parent = nullptr);

private:
    void _openHistory();
};
