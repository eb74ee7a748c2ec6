#pragma once

#include "bean/BookConfig.h"
#include "bean/Category.h"
#include "ui/bill/list/AbsBillListByFilterSheet.h"

class QAbstractButton;
class QVBoxLayout;

// A drill-down sheet of the statistics: the bills behind one figure, with
// their count in the title once there are five or more, and from then on a
// button that switches between time order (newest first) and money order
// (largest first, equal amounts newest first).
class StatBillListSheet : public AbsBillListByFilterSheet {
public:
    StatBillListSheet(const QString& title, DateFilter dateFilter, std::optional<BookFilter> bookFilter,
                      std::optional<BookMemberFilter> memberFilter, QWidget* parent = nullptr);

    bool moneyOrder() const { return _moneyOrder; }
    // The title as shown: "账单列表", or "账单列表（5）" from five bills on.
    static QString titleWithCount(const QString& title, int count);
    QString shownTitle() const;
    // The order button; null while the list has four bills or fewer.
    QAbstractButton* sortButton() const { return _sortButton; }
    // Flips the order and shows the list in it.
    void flipOrder();

protected:
    QWidget* buildTitle(const QString& title, const std::optional<QString>& subtitle) override;
    std::vector<ActionItem> buildActions() override;
    // Actions after the order button.
    virtual std::vector<ActionItem> moreActions() { return {}; }
    void showRowsInView() override;
    // A server list as the sheet shows it: in money order when that is on.
    std::optional<List> ordered(std::optional<List> list) const;

private:
    void _rebuildTitle();

    QString _title;
    bool _moneyOrder = false;
    QVBoxLayout* _titleBox = nullptr;
    QWidget* _titleRow = nullptr;
    QAbstractButton* _sortButton = nullptr;
    int _titleCount = -1;
};

// The bills of one category (and, when asked, of its sub-categories).
class BillListByCategorySheet : public StatBillListSheet {
public:
    BillListByCategorySheet(const QString& title, DateFilter dateFilter, std::optional<BookMemberFilter> memberFilter,
                            std::optional<BookConfig> bookConfig, Category category, bool includeSub,
                            QWidget* parent = nullptr);

    const Category& category() const { return _category; }
    bool includeSub() const { return _includeSub; }
    qint64 categoryId() const { return _category.id.value_or(-1); }
    QString refreshKey() const;

protected:
    QCoro::Task<std::optional<List>> loadFromDB() override;
    QCoro::Task<bool> needRefresh(std::optional<List> local) override;
    QCoro::Task<std::optional<List>> loadFromAPI() override;
    std::vector<ActionItem> moreActions() override;
    QWidget* buildEmptyPlaceHolder() override;

private:
    std::optional<BookConfig> _bookConfig;
    Category _category;
    bool _includeSub;
};

// The bills of one day.
class BillListByDay : public StatBillListSheet {
public:
    BillListByDay(const QString& title, DateFilter dateFilter, std::optional<BookFilter> bookFilter,
                  std::optional<BookMemberFilter> memberFilter, QWidget* parent = nullptr);

    QString refreshKey() const;

protected:
    QCoro::Task<std::optional<List>> loadFromDB() override;
    QCoro::Task<bool> needRefresh(std::optional<List> local) override;
    QCoro::Task<std::optional<List>> loadFromAPI() override;
    QWidget* buildEmptyPlaceHolder() override;
};

// The bills of one member of the books.
class BillListByMemberSheet : public StatBillListSheet {
public:
    BillListByMemberSheet(const QString& title, DateFilter dateFilter, BookFilter bookFilter,
                          std::optional<BookConfig> bookConfig, QString memberId, QWidget* parent = nullptr);

    const QString& memberId() const { return _memberId; }
    QString refreshKey() const;

protected:
    QCoro::Task<std::optional<List>> loadFromDB() override;
    QCoro::Task<bool> needRefresh(std::optional<List> local) override;
    QCoro::Task<std::optional<List>> loadFromAPI() override;
    QWidget* buildEmptyPlaceHolder() override;

private:
    std::optional<BookConfig> _bookConfig;
    QString _memberId;
};
