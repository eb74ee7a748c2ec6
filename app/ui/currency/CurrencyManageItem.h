#pragma once

#include "bean/Currency.h"

#include <QAbstractListModel>
#include <QList>
#include <QStyledItemDelegate>

// The currencies of the currency screen as list rows.
class CurrencyListModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { SecondLineRole = Qt::UserRole + 1, ChosenRole, CodeRole, LogoRole };
    using QAbstractListModel::QAbstractListModel;

    void setList(const QList<Currency>& list);
    const QList<Currency>& list() const { return _list; }
    // Sets the chosen mark of every row of the code; the rows repaint.
    void setChosen(const QString& symbol, qint64 iscommon);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    // "USD($) ≈7.1234": code, sign and the rate as a plain number.
    static QString secondLine(const Currency& c);
    // The shortest decimal form of a price; a whole number keeps ".0".
    static QString plainNumber(double v);

private:
    QList<Currency> _list;
};

// A currency row (CurrencyManageItemWidget of the screen): the logo, the
// name over the code line, and a tick box at the end. Painted, so a list of
// hundreds of currencies holds no widgets; logos arrive through
// CurrencyLogos, whose arrived() the list repaints on.
class CurrencyManageItemDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // Logo 42 x 28 on phones, 56 x 37 elsewhere.
    void setCompact(bool compact) { _compact = compact; }

private:
    bool _compact = false;
};
