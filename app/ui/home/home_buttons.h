#pragma once

#include "ui/home/home_icons.h"

#include <QList>
#include <QPointer>
#include <memory>
#include <QToolButton>
#include <QWidget>
#include <functional>

// A flat 40 x 40 bar button with a painted icon in the bar's icon colour.
QToolButton* homeBarButton(QWidget* parent, HomeIcon icon, const QString& tooltip, std::function<void()> onClick,
                           const QString& objectName);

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
    // A row instead of a column.
    void setHorizontal(bool horizontal);
    // Replaces the buttons (top to bottom or left to right, 12 apart); the
    // old ones are deleted.
    void setButtons(const QList<QWidget*>& buttons);
    int buttonCount() const;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void _place();
    Qt::Alignment _alignment;
};

class ChangeNotifier;
class QHBoxLayout;
class TapArea;
class QVBoxLayout;
class VLAppBar;

// A tappable rounded card (corners 8) in the colour; the card's row of
// content is handed back in row.
TapArea* buildTapCard(QWidget* parent, const QColor& color, QHBoxLayout** row);

// Takes the widget out of the window at once and deletes it later, so
// nothing finds or shows it meanwhile (it may be handling the click that
// replaces it).
void discardLater(QWidget* widget);

// Puts the bar at the top of the layout in place
// of the one shown before, which is deleted.
void replaceHomeBar(QVBoxLayout* layout, QPointer<QWidget>& current, VLAppBar* bar);

// Listens to a change notifier for as long as it lives; keepAlive holds a
// shared notifier alive meanwhile.
class NotifierWatch {
public:
    NotifierWatch(ChangeNotifier& notifier, std::function<void()> onChange, std::shared_ptr<void> keepAlive = {});
    ~NotifierWatch();
    NotifierWatch(const NotifierWatch&) = delete;
    NotifierWatch& operator=(const NotifierWatch&) = delete;

private:
    std::shared_ptr<void> _keepAlive;
    ChangeNotifier* _notifier;
    std::shared_ptr<const std::function<void()>> _listener;
};

// Calls back whenever the window that holds the owner is resized, and
// follows the owner into another window: the owner calls attach() when it
// is shown.
class WindowResizeWatch : public QObject {
    Q_OBJECT
public:
    WindowResizeWatch(QWidget* owner, std::function<void()> onResize);
    void attach();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    QWidget* _owner;
    QPointer<QWidget> _window;
    std::function<void()> _onResize;
};
