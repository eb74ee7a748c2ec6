#pragma once

#include "ui/search/SearchContract.h"

#include <QObject>

// Runs the local search at once and the server search page by page. A
// server page answers only while it is the latest search: a newer local or
// server search makes an older page's answer stale, and it is dropped.
class SearchPresenterImpl : public QObject, public SearchPresenter {
    Q_OBJECT
public:
    explicit SearchPresenterImpl(SearchView* view, std::shared_ptr<SearchRemote> remote = SearchRemote::billApi(),
                                 QObject* parent = nullptr);

    void searchFromLocal(const QString& text, const DateFilter& date, const MoneyFilter* money,
                         const TypesFilter* types, const BookFilter* books) override;
    QCoro::Task<> searchFromServer(const QString& text, const DateFilter& date, const MoneyFilter* money,
                                   const TypesFilter* types, const BookFilter* books, qint64 mt) override;

    void detachView() { _view = nullptr; }

private:
    // A server page: stored for the user signed in as it leaves
    // (answer_store), then shown as the ledger holds it.
    static QCoro::Task<> _search(QPointer<SearchPresenterImpl> self, std::shared_ptr<SearchRemote> remote, int seq,
                                 qint64 mt, QString keyword, DateFilter date,
                                 std::optional<MoneyFilter> money, std::optional<TypesFilter> types,
                                 std::optional<BookFilter> books);

    SearchView* _view;
    std::shared_ptr<SearchRemote> _remote;
    int _seq = 0;
};
