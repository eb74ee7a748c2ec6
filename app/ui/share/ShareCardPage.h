#pragma once

#include "bean/TimeRangeStatistics.h"
#include "bean/filter/BookFilter.h"
#include "bean/filter/DateFilter.h"
#include "ui/base/BasePage.h"
#include "ui/share/yearcard/YearCardConfig.h"
#include "ui/share/yearcard/YearCardWidget.h"

#include <QDateTime>
#include <QString>
#include <functional>
#include <optional>

class ActivityIndicator;
class QAbstractButton;
class QVBoxLayout;

// What the statistics screen hands to the year card.
struct ShareCardParams {
    int year = 0;
    TimeRangeStatistics statistics;
    BookFilter books;
};

// The outside services of the card page, replaceable in tests.
struct ShareCardServices {
    using OnDirectory = std::function<void(std::optional<QString> directory)>;
    // Asks the user for a folder to save into; none when cancelled. Never
    // blocks the caller.
    std::function<void(QWidget* parent, OnDirectory done)> chooseDirectory;

    static ShareCardServices& instance();
    static ShareCardServices defaults();
};

// The year report entry under the statistics summary: offered for a year
// filter not later than this year, in January and from 28 December on.
class ShareCardEntryWidget : public QWidget {
    Q_OBJECT
public:
    ShareCardEntryWidget(ShareCardParams params, const DateFilter& date, QWidget* parent = nullptr);

    static bool isOffered(const DateFilter& date, const QDateTime& now);
    bool offered() const { return _offered; }
    QAbstractButton* button() const { return _button; }

private:
    ShareCardParams _params;
    bool _offered;
    QAbstractButton* _button = nullptr;
};

// The year card with its four actions: the totals on or off, the next
// theme, share and save. One image is made at a time.
class ShareCardPage : public BasePage {
    Q_OBJECT
public:
    explicit ShareCardPage(ShareCardParams params, QWidget* parent = nullptr);

    const std::optional<YearCardConfig>& figures() const { return _figures; }
    const YearCardTheme& theme() const { return _theme; }
    int dataMode() const { return _dataMode; }
    bool isBusy() const { return _busy; }
    YearCardWidget* card() const { return _card; }

    void _toggleData();
    void _toggleStyle();
    void _onShare();
    void _onSave();
    // Writes the card as "Velmora_<this year>_<epoch s>.png" into the folder,
    // never over an existing file; the path, or none when it failed.
    std::optional<QString> _capturePNG(const QString& directory);
    // The file name of an image made now.
    static QString imageFileName(const QDateTime& now);

protected:
    void onStart() override;

private:
    void _load();
    void _rebuildCard();
    void _setBusy(bool busy);
    void _saveInto(const QString& directory);

    ShareCardParams _params;
    int _dataMode = YearCardConfig::DATA_MODE_WITH_TOTALS;
    int _themeIndex = 0;
    std::optional<YearCardConfig> _figures;
    YearCardTheme _theme;
    bool _busy = false;
    bool _choosing = false;

    ActivityIndicator* _barSpinner = nullptr;
    ActivityIndicator* _loadingSpinner = nullptr;
    QWidget* _cardHolder = nullptr;
    QVBoxLayout* _cardBox = nullptr;
    YearCardWidget* _card = nullptr;
    QWidget* _actions = nullptr;
};
