#pragma once

#include "ui/widget/AppBarOptions.h"
#include "ui/widget/TapArea.h"
#include "ui/theme/TextStyle.h"

#include <QPointer>
#include <QWidget>

class QAbstractButton;
class QLabel;
class QSpacerItem;

// A tap detector around a top bar; it reports 56 px as its height. The home
// screens wrap their own bar in one to scroll their list to the top.
class VLClickableAppBar : public TapArea {
    Q_OBJECT
public:
    VLClickableAppBar(QWidget* bar, std::function<void()> onTap, QWidget* parent = nullptr);
    QSize sizeHint() const override;
};
using ClickableAppBar = VLClickableAppBar;

// The top bar of every page: leading part, title, actions, the background
// colour and, in the light look, a divider line along its bottom. With a tap
// action (scroll to top and/or onTap) the bar sits in a VLClickableAppBar.
class VLAppBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 56;

    VLAppBar(const QString& title, AppBarOptions options = {}, QWidget* parent = nullptr);

    // The tappable wrapper, when the bar has a tap action.
    VLClickableAppBar* clickable() const { return _clickable; }
    QWidget* titleWidget() const { return _title; }
    QWidget* bottomLine() const { return _bottomLine; }
    QWidget* leadingWidget() const { return _leading; }
    QColor backgroundColor() const;

    struct SimpleActionOptions {
        // A painted kit icon (see KitIcon.h) as its int value, or an asset.
        std::optional<int> icon;
        std::optional<QString> iconAsset;
        std::optional<QColor> iconColor;
        std::optional<QString> title;
        std::optional<TextStyle> titleTextStyle;
        std::optional<QString> tooltips;
    };
    // One bar action: an icon button (icon before asset), else a text
    // button; every press gives a light haptic tap first.
    static QAbstractButton* buildSimpleBarAction(QWidget* parent, std::function<void()> onPressed,
                                                 SimpleActionOptions options);

protected:
    void paintEvent(QPaintEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void _onTap();
    void _updateBackButton();
    void _restyle();

    AppBarOptions _o;
    QWidget* _bar = nullptr;
    QWidget* _leading = nullptr;
    QWidget* _title = nullptr;
    QWidget* _bottomLine = nullptr;
    QAbstractButton* _backButton = nullptr;
    QSpacerItem* _backGap = nullptr;
    VLClickableAppBar* _clickable = nullptr;
};

// The bar's bottom line: none on Android; elsewhere a 0.5 px line in the
// divider colour, full width.
QWidget* buildAppBarBottomLine(QWidget* parent);
