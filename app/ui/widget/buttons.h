#pragma once

#include "ui/widget/KitButton.h"

#include <functional>

class CircularProgress;

struct ProcessButtonOptions {
    std::optional<QColor> bgColor;    // default: the scheme's secondary colour
    bool fullWidth = true;
    QWidget* icon = nullptr;          // shown before the text
    bool loading = false;
    qreal roundCorner = 0;            // 0: the default button shape
    std::optional<QColor> textColor;  // default: the scheme's on-secondary colour
    bool withElevation = true;
};

// The main button of forms, with a busy state: while loading a 20 x 20
// spinner takes the label's place and presses do nothing. Without a
// callback it still looks enabled.
class ProcessButton : public KitButton {
    Q_OBJECT
public:
    static constexpr qreal kDefaultRadius = 4;

    ProcessButton(const QString& text, std::function<void()> onPressed, ProcessButtonOptions options = {},
                  QWidget* parent = nullptr);

    bool isLoading() const { return _loading; }
    void setLoading(bool loading);
    QWidget* labelBox() const { return _labelBox; }
    CircularProgress* spinner() const { return _spinner; }

private:
    void _onClicked();

    std::function<void()> _onPressed;
    bool _loading = false;
    QWidget* _labelBox;
    CircularProgress* _spinner;
};

// The tinted buttons: the colour at 15 % as fill and the colour as
// foreground; small ones use the small body size and are at least 56 x 28.
class AbsVLColoredButton : public KitButton {
    Q_OBJECT
public:
    struct Options {
        bool small = false;
        QWidget* child = nullptr;  // replaces the text
        bool withBorder = false;
        bool isRounded = false;
    };

protected:
    AbsVLColoredButton(const QColor& color, const QString& text, std::function<void()> onPressed, Options options,
                       QWidget* parent);
};

class VLSecondaryButton : public AbsVLColoredButton {
    Q_OBJECT
public:
    VLSecondaryButton(const QString& text, std::function<void()> onPressed, Options options = {},
                      QWidget* parent = nullptr);
    // A small button holding the icon, without border, not rounded.
    static VLSecondaryButton* small(std::function<void()> onPressed, QWidget* icon, QWidget* parent = nullptr);
};

class VLAlertButton : public AbsVLColoredButton {
    Q_OBJECT
public:
    VLAlertButton(const QString& text, std::function<void()> onPressed, Options options = {},
                  QWidget* parent = nullptr);
    static VLAlertButton* small(const QString& text, std::function<void()> onPressed, bool isRounded = false,
                                bool withBorder = false, QWidget* parent = nullptr);
};

// A filled button in the secondary colour, corners 8, with an optional icon
// before the text in the on-secondary colour.
class VLButtonCommon : public KitButton {
    Q_OBJECT
public:
    VLButtonCommon(const QString& text, QWidget* icon, std::function<void()> onPressed, QWidget* parent = nullptr);
};
