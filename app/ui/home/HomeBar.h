#pragma once

#include "ui/home/home_icons.h"

#include <QList>
#include <QPointer>
#include <QToolButton>
#include <QWidget>
#include <functional>

class ActivityIndicator;

// The top bar of the home arrangements and stand-in pages: an optional
// leading button, a title (centred or after the leading part), actions at
// the end and a divider under it. A click on the bar itself (not on one of
// its buttons) runs the tap action, which the home uses to scroll to the top.
class HomeBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 56;

    explicit HomeBar(QWidget* parent = nullptr);

    void setLeading(QWidget* leading);
    // Replaces the title; the old one is deleted.
    void setTitle(QWidget* title, bool centred);
    QWidget* title() const { return _title; }
    // Replaces the actions; the old ones are deleted.
    void setActions(const QList<QWidget*>& actions);
    const QList<QPointer<QWidget>>& actions() const { return _actions; }
    void setOnTap(std::function<void()> onTap) { _onTap = std::move(onTap); }

    // A flat 40 x 40 button with a painted icon in the bar's icon colour.
    static QToolButton* iconButton(QWidget* parent, HomeIcon icon, const QString& tooltip, std::function<void()> onClick,
                                   const QString& objectName);

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    void _place();

    QPointer<QWidget> _leading;
    QPointer<QWidget> _title;
    bool _centred = true;
    QList<QPointer<QWidget>> _actions;
    std::function<void()> _onTap;
    bool _pressed = false;
};

// The refresh action of bars on platforms without pull-to-refresh: a press
// switches it to a busy indicator until the caller sets it idle again.
class HomeRefreshButton : public QToolButton {
    Q_OBJECT
public:
    explicit HomeRefreshButton(QWidget* parent = nullptr);
    void setBusy(bool busy);
    bool isBusy() const { return _busy; }

signals:
    void refreshRequested();

private:
    ActivityIndicator* _spinner;
    bool _busy = false;
};

// A round floating action button in the secondary colour.
class HomeFab : public QToolButton {
    Q_OBJECT
public:
    HomeFab(HomeIcon icon, const QString& tooltip, QWidget* parent = nullptr, int diameter = 56);

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    HomeIcon _iconKind;
};

// Keeps a column of floating buttons at the bottom of its host (centred or
// at the end, 16 from the edges), above the host's other children.
class FloatingSlot : public QWidget {
    Q_OBJECT
public:
    FloatingSlot(QWidget* host, Qt::Alignment alignment);
    void setAlignment(Qt::Alignment alignment);
    // Replaces the buttons (top to bottom, 12 apart); the old ones are deleted.
    void setButtons(const QList<QWidget*>& buttons);
    int buttonCount() const;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void _place();
    Qt::Alignment _alignment;
};
