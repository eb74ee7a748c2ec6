#pragma once

#include <QColor>
#include <QIcon>

// The line icons of the home screen's bars, drawer and buttons, drawn with
// the painter so they follow the theme colour they are given.
enum class HomeIcon {
    Drawer,
    Calendar,
    Stats,
    Refresh,
    Home,
    Asset,
    Budget,
    Tickets,
    Search,
    Card,
    Feedback,
    Repeat,
    Settings,
    Add,
    EyeOff,
    ArrowDown,
    CreditCard,
};

QIcon homeIcon(HomeIcon kind, const QColor& color, int size = 24);
