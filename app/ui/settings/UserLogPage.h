#pragma once

#include "bean/UserLog.h"
#include "ui/base/BasePage.h"

#include <QAbstractListModel>
#include <QList>
#include <QStyledItemDelegate>

class KitListView;
class QStackedLayout;

// The operation log entries as list rows: the time, then the whole message.
class UserLogListModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { TimeTextRole = Qt::UserRole + 1, MessageRole };
    explicit UserLogListModel(QList<UserLog> logs, QObject* parent = nullptr);
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    QList<UserLog> _logs;
};

// UserLogItemWidget: one row painted on the card colour with a divider under it.
class UserLogItemDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

// The local operation log of the signed-in user (balance corrections, book
// clearings), read-only; a tap copies an entry's message for support.
class UserLogPage : public BasePage {
    Q_OBJECT
public:
    explicit UserLogPage(QWidget* parent = nullptr);

    enum class State { Loading, Failed, Loaded };
    State state() const { return _state; }
    KitListView* listView() const { return _list; }

    // The rows shown: every entry of the user ("" when logged out) in the
    // order they were written; nothing when the table cannot be read.
    static std::optional<QList<UserLog>> loadLogs();

protected:
    void onStart() override;

private:
    void _show(const std::optional<QList<UserLog>>& logs);

    State _state = State::Loading;
    QStackedLayout* _stack = nullptr;
    KitListView* _list = nullptr;
    UserLogListModel* _model = nullptr;
};
