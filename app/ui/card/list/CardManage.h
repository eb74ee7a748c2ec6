#pragma once

#include "ui/base/BasePage.h"
#include "ui/card/list/CardManageContract.h"

#include <QPointer>
#include <QSet>
#include <memory>

class ProcessButton;
class QListWidget;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;
class VLRefreshAppBarButton;

// The card notebook: the numbers of the user's bank cards, passbooks and
// securities accounts, to look up and copy. Numbers show masked to their
// last four digits until the user reveals a card.
class CardManage : public BasePage, public ICardManageView {
    Q_OBJECT
public:
    static constexpr const char* kSortGuideKey = "show_user_card_sort_guide2";
    // Item data of the list rows.
    enum Role { CardIdRole = Qt::UserRole + 1, BankRole, InfoRole, RevealedRole, SortModeRole };

    explicit CardManage(QWidget* parent = nullptr);
    ~CardManage() override;

    void onGetList(bool fromServer) override;
    void onDelete() override;
    bool isEmptyList() const override;

    CardManagePresenterImpl* presenter() const { return _presenter.get(); }
    QListWidget* list() const { return _list; }
    bool isSortMode() const { return _sortMode; }

    // What a card's number line shows: the last four digits, the rest as
    // dots in groups of four, unless revealed.
    static QString maskedNumber(const QString& cardno);

protected:
    EventMap initEventBus() override;
    void onStart() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void _redraw();
    void _rebuildBar();
    void _rebuildTypeBar();
    void _fillList();
    QCoro::Task<> _refreshByUser();
    QCoro::Task<> _saveOrders();
    void _showSortGuide();
    void _openGuide();
    void _onTapCard(int row, const QPoint& pos);
    void _showOptions(const Card& card);
    void _onShare(const Card& card, bool numberOnly);
    void _confirmDelete(const Card& card);
    void _onAdd();

    std::unique_ptr<CardManagePresenterImpl> _presenter;
    bool _loaded = false;
    bool _sortMode = false;
    bool _saveBarShown = false;
    bool _saving = false;
    bool _guideScheduled = false;
    QSet<qint64> _revealed;
    int _pressRow = -1;
    QPoint _pressPos;

    QVBoxLayout* _layout = nullptr;
    QPointer<QWidget> _bar;
    int _barShape = -1;
    QPointer<VLRefreshAppBarButton> _refreshButton;
    QScrollArea* _typeBar = nullptr;
    QStackedWidget* _body = nullptr;
    QListWidget* _list = nullptr;
    QWidget* _empty = nullptr;
    QWidget* _saveBar = nullptr;
    ProcessButton* _save = nullptr;
};
