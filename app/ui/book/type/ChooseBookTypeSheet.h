#pragma once

#include "bean/BookType.h"
#include "ui/common/AbsListSheet.h"

#include <functional>

// The book templates a new book can start from: stored types first, the
// server's book/typeList when none are stored or they are two hours old.
class ChooseBookTypeSheet : public AbsListSheet<BookType> {
    Q_OBJECT
public:
    static constexpr const char* kRefreshKey = "book_type_refresh";
    static constexpr qint64 kRefreshIntervalMs = 7'200'000;

    ChooseBookTypeSheet(QString title, std::function<void(const BookType&)> onChoose, QWidget* parent = nullptr);

protected:
    QCoro::Task<std::optional<List>> loadFromDB() override;
    QCoro::Task<bool> needRefresh(std::optional<List> local) override;
    QCoro::Task<std::optional<List>> loadFromAPI() override;
    QWidget* buildItem(const BookType& item, int index) override;

private:
    std::function<void(const BookType&)> _onChoose;
};
