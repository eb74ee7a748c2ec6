#pragma once

#include "bean/Bank.h"
#include "ui/common/AbsListSheet.h"

#include <QString>
#include <functional>
#include <optional>

class OverlayRoute;
class QLineEdit;
class QTimer;

// The search field above the bank list: a search icon, the field and a line
// under it that shows whether the field has the focus. Every change of the
// text is reported.
class SearchBankInputWidget : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMaxLength = 24;

    SearchBankInputWidget(QLineEdit* field, std::function<void(const QString&)> onChanged, QWidget* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* e) override;

private:
    QLineEdit* _field;
};

// The bank picker: the stored banks (from the server at most every 12
// hours) and a search over their three names. It never closes itself: the
// caller closes it in the choice callback.
class ChooseBankSheetWidget : public AbsListSheet<Bank> {
    Q_OBJECT
public:
    using OnChoose = std::function<void(const Bank& bank)>;

    static constexpr const char* kRefreshKey = "time_last_refresh_banks4";
    static constexpr qint64 kRefreshIntervalMs = 43'200'000;
    // Typing pauses this long before the newest text is searched.
    static constexpr int kSearchDelayMs = 300;

    // The title is not shown: the title row always reads "选择银行".
    ChooseBankSheetWidget(const QString& title, std::optional<QString> subtitle, OnChoose onChoose,
                          QWidget* parent = nullptr);

    QLineEdit* searchField() const { return _searchField; }
    // The searches that reached the database (tests).
    int searchesRun() const { return _searchesRun; }

protected:
    QCoro::Task<std::optional<List>> loadFromDB() override;
    QCoro::Task<bool> needRefresh(std::optional<List> local) override;
    QCoro::Task<std::optional<List>> loadFromAPI() override;
    QWidget* buildTitle(const QString& title, const std::optional<QString>& subtitle) override;
    QWidget* buildItem(const Bank& item, int index) override;

private:
    void _search(const QString& text);
    void _runSearch();
    void _onGetSearchResult(const List& list);

    OnChoose _onChoose;
    QLineEdit* _searchField = nullptr;
    QTimer* _searchTimer = nullptr;
    List _allBanks;
    int _searchesRun = 0;
};
