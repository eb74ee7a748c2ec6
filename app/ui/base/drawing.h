#pragma once

#include "ui/theme/TextStyle.h"

#include <QColor>
#include <QGradient>
#include <QMargins>
#include <QPainterPath>
#include <QRectF>
#include <QString>
#include <optional>

class QLabel;
class QLineEdit;
class QPainter;
class QWidget;

// The recurring shapes of the application: card and option backgrounds,
// dividers, hint texts, empty placeholders and input borders. They read the
// current theme when they are made (or, for colours left unset, when they
// are painted).

struct CornerRadii {
    qreal topLeft = 0, topRight = 0, bottomLeft = 0, bottomRight = 0;
    bool operator==(const CornerRadii&) const = default;
};

struct BorderSide {
    QColor color;
    qreal width = 1;
};

// A box's look: fill (gradient before colour), corners and outline. An unset
// fill paints in the theme's surface colour.
struct BoxDecoration {
    std::optional<QColor> color;
    std::optional<QGradient> gradient;
    CornerRadii radii;
    std::optional<BorderSide> border;
    bool filled = true;  // false: a shape only (rows draw their own fill)

    void paint(QPainter& painter, const QRectF& rect) const;
};

QPainterPath roundedPath(const QRectF& rect, const CornerRadii& radii);

struct RoundCornerOptions {
    bool onlyTop = false, onlyBottom = false, onlyLeft = false, onlyRight = false;
    qreal size = 8;
};
// Radii of `size`; the first set flag (top, bottom, left, right) picks the
// two round corners; all four when none is set.
CornerRadii buildRoundCorner(const RoundCornerOptions& o = {});

struct CardBgOptions {
    std::optional<QColor> bgColor;
    qreal cornerSize = 8;
    std::optional<QGradient> gradient;
    bool onlyTop = false, onlyBottom = false;
    bool supportRound = true;
};
BoxDecoration buildCardBg(const CardBgOptions& o = {});
BoxDecoration buildCardBgRoundTop();
BoxDecoration buildCardBgRoundBottom();

// Shapes of option rows: all corners, or the first or last row of a group.
BoxDecoration buildOptionBg(qreal corner = 8);
BoxDecoration buildOptionBgTop(std::optional<BorderSide> side = std::nullopt);
BoxDecoration buildOptionBgBottom(std::optional<BorderSide> side = std::nullopt);

// The frame of dialogs: all corners rounded 12.
BoxDecoration buildDialogBg();

// A line in the theme's divider colour.
BorderSide buildDivider(qreal width = 0.5);
// Wraps the child and draws a divider line over its bottom edge.
QWidget* divideWidget(QWidget* child);

TextStyle buildHintTextStyle(std::optional<QColor> color = std::nullopt, std::optional<qreal> fontS = std::nullopt);
TextStyle buildMoneyBoldText(std::optional<QColor> color = std::nullopt, qreal textSize = 16);

// Trailing right arrow, 20 wide, in the colour or the theme's hint colour.
QWidget* buildArrowIndicator(QWidget* parent, std::optional<QColor> color = std::nullopt);
// Centred placeholder text ("暂无数据" when none or empty) in the hint style.
QWidget* buildDefaultEmpty(QWidget* parent, std::optional<QMargins> padding = std::nullopt,
                           std::optional<QString> text = std::nullopt);
// A sheet's title on one line in the app bar's toolbar style, padded 16.
QLabel* buildSheetTitle(QWidget* parent, const QString& title);
// A 4-high progress bar of the fraction over a faint track.
QWidget* buildLinearPercentView(QWidget* parent, double fraction, const QColor& color);

// Padding of a label; a style sheet padding holds where the window's style
// sheet would reset plain contents margins.
void setLabelPadding(QLabel* label, const QMargins& padding);

// Input borders: outline (account fields, corners 8) or underline (plain).
struct InputBorder {
    bool outline = false;
    qreal radius = 0;
    BorderSide side;
};
InputBorder _buildAccountInputBorder(bool isError = false, bool isFocus = false);
InputBorder buildPlainInputBorder(bool isError = false, bool isFocus = false);
// Style sheet text of a line edit with the border set of its normal, focus
// and error states (the error state is the dynamic property error=true).
QString inputBorderStyleSheet(InputBorder (*make)(bool isError, bool isFocus));
// Decorates an account or login field: hint as placeholder, the label as its
// accessible name, outline borders by state.
void buildAccountInputDecoration(QLineEdit* field, const QString& label, const QString& hint);
