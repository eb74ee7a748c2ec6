#pragma once

#include "bean/Asset.h"
#include "ui/asset/preview/AssetStat.h"
#include "ui/widget/TapArea.h"

#include <QColor>
#include <QDate>
#include <QList>
#include <QMenu>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

class QLabel;
class QScrollArea;

class QPushButton;

using AssetTap = std::function<void(const Asset& asset)>;

// The pieces the account lists are drawn from. What each piece shows is
// worked out by the plain functions first, so a list delegate can paint the
// same texts as the widgets.
namespace asset_item {

// The name of an account type's group ("--" for types without one).
QString groupName(qint64 type);

// The limit line of a credit card: the available amount or "no limit",
// the bar's share, and whether the debt is over the limit.
struct CreditLimitView {
    QString text;
    double ratio = 0;
    bool overLimit = false;
};
CreditLimitView creditLimitOf(const Asset& asset);

// The payment-day text of a credit card for the given day, and whether it
// is due within three days.
struct PayDayView {
    QString text;
    bool urgent = false;
};
PayDayView payDayOf(const Asset& asset, const QDate& today);

// A borrowed or lent total without sign or currency; "无" at zero cents.
QString debtLoanValue(double total);

// The actions a row offers when swiped open (and on a right click), in the
// order they are shown; only those with a callback.
struct AssetActions {
    AssetTap editCallback, deleteCallback, hideCallback, sortCallback;
};
struct AssetSwipeAction {
    QString name;   // object name of its button
    QString label;
    QColor color;
    AssetTap run;
};
QList<AssetSwipeAction> swipeActions(const Asset& asset, const AssetActions& actions);

// A size x size square holding the network picture in a white circle, or
// nothing without an address.
QWidget* buildAssetIcon(QWidget* parent, double size, const QString& icon);
// The small "不计入" tag.
QWidget* buildNotIncountLabel(QWidget* parent);
// The row of an account: a credit-card row or a plain one. With a hide or
// a sort action the row can be swiped (or right-clicked) for its actions;
// without them it is the bare row (pickers).
QWidget* buildAssetItem(QWidget* parent, const Asset& asset, AssetTap onTap, const AssetActions& actions = {});
// The borrowed and lent cards above the list; nothing while signed out.
QWidget* buildDebtLoanTopHeader(QWidget* parent, const AssetStat& stat);
// The vertical scroll area the account lists scroll in, without frame.
QScrollArea* buildListScroll(QWidget* parent, const QString& objectName);
// Shows new content in the list's scroll area in place of the current one
// (deleted later), at the same scroll position.
void swapListContent(QScrollArea* scroll, QPointer<QWidget>& current, QWidget* content);
// The information sheet of an account, with its delete button.
QWidget* buildAssetInfoSheet(QWidget* parent, const Asset& asset, std::function<void()> onDelete);

}  // namespace asset_item

// A 28 x 28 frame holding the local picture when a path is given, else the
// network picture of the address, else nothing.
class AssetIconWidget : public QWidget {
    Q_OBJECT
public:
    AssetIconWidget(const QString& icon, const QString& localPath = QString(), QWidget* parent = nullptr);
};

// The base of the account rows: the card fill with the top divider and,
// on the last row of a group, round bottom corners; a tap reports the
// account.
class AbsAssetWidget : public TapArea {
    Q_OBJECT
public:
    AbsAssetWidget(const Asset& asset, AssetTap onTap, QWidget* parent = nullptr);
    const Asset& asset() const { return _asset; }

protected:
    void paintEvent(QPaintEvent* e) override;
    QLabel* nameLabel(int textSize);
    QLabel* moneyLabel(const QString& text);

    Asset _asset;
};

// Icon, name, the not-counted tag and the balance.
class AssetCommonWidget : public AbsAssetWidget {
    Q_OBJECT
public:
    AssetCommonWidget(const Asset& asset, AssetTap onTap, QWidget* parent = nullptr);
};

// Name and balance, the limit bar, the payment-day and the limit texts.
class AssetCreditWidget : public AbsAssetWidget {
    Q_OBJECT
public:
    AssetCreditWidget(const Asset& asset, AssetTap onTap, QDate today = QDate::currentDate(),
                      QWidget* parent = nullptr);
};

// A row that slides open to the left to show its actions: by a horizontal
// mouse or touch drag, or, with the same actions in the same order, by a
// right-click menu. A tap while open closes it.
class AssetSwipeRow : public QWidget {
    Q_OBJECT
public:
    AssetSwipeRow(QWidget* row, QList<asset_item::AssetSwipeAction> actions, const Asset& asset, double paneRatio,
                  QWidget* parent = nullptr);

    bool isOpen() const { return _offset > 0; }
    void setOpen(bool open);
    QWidget* row() const { return _row; }
    QWidget* pane() const { return _pane; }
    // The menu of the last right click (tests click into it).
    QMenu* contextMenu() const { return _menu; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;

private:
    int _paneWidth() const;
    void _setOffset(int offset);
    void _run(const AssetTap& run);

    QWidget* _row;
    QWidget* _pane;
    QList<asset_item::AssetSwipeAction> _actions;
    Asset _asset;
    double _ratio;
    int _offset = 0;
    bool _dragging = false;
    bool _pressed = false;
    QPoint _pressPos;
    int _pressOffset = 0;
    QPointer<QMenu> _menu;
};

// A group's header card: its name and its sum in the base currency (empty
// while rates are missing); with a tap action an arrow shows whether the
// group is open.
class AssetGroupCommonWidget : public TapArea {
    Q_OBJECT
public:
    AssetGroupCommonWidget(const AssetStat& stat, const AssetItem& header, bool collapsed,
                           std::function<void()> onTap = {}, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    bool _collapsed;
};

// The credit-card group's header: always with the arrow; when open, the
// installment row follows.
class AssetGroupCreditWidget : public QWidget {
    Q_OBJECT
public:
    AssetGroupCreditWidget(const AssetStat& stat, const AssetItem& header, bool collapsed, double installmentTotal,
                           std::function<void()> onTap, QWidget* parent = nullptr);
};

// The outstanding installments of the counted cards; empty at zero. A tap
// opens the installment plans.
class AssetInstallmentWidget : public TapArea {
    Q_OBJECT
public:
    explicit AssetInstallmentWidget(double total, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* e) override;
};

// The card at the top of the asset screen: net assets, total assets and
// total debt (each "转换中..." while rates are missing).
class AssetTopHeaderWidget : public QWidget {
    Q_OBJECT
public:
    explicit AssetTopHeaderWidget(const AssetStat& stat, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    void _onClickTotal();
    void _onClickDebt();

    AssetStat _stat;
};
