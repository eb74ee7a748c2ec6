#pragma once

#include "ui/share/yearcard/YearCardConfig.h"

#include <QColor>
#include <QString>
#include <QWidget>
#include <optional>

// One colour theme of the year card.
struct YearCardTheme {
    QString name;
    QColor mainColor;
    // The card's background, laid over white.
    QColor bgColor;
    // The values' colour (none: the main colour).
    std::optional<QColor> textColor;
    QColor secondaryTextColor;
    QColor footerBgColor;
    QColor dataItemBgColor;

    static constexpr int kCount = 5;
    // The theme at index mod 5: darkblue, green, ping, wine, red.
    static YearCardTheme getTheme(int index);
    static YearCardTheme _newTheme(const QString& name, const QColor& mainColor,
                                   std::optional<QColor> bgColor = std::nullopt,
                                   std::optional<QColor> dataItemBgColor = std::nullopt,
                                   std::optional<QColor> footerBgColor = std::nullopt,
                                   std::optional<QColor> textColor = std::nullopt);
    QColor valueColor() const { return textColor.value_or(mainColor); }
};

// The year card as it is saved or shared: the title with the user's time
// with the application and avatar, the figures two per row, and a footer
// with the application's name and slogan. Its colours are the theme's,
// whatever the application's look.
class YearCardWidget : public QWidget {
    Q_OBJECT
public:
    YearCardWidget(const YearCardConfig& config, const YearCardTheme& theme, QWidget* parent = nullptr);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int w) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    YearCardTheme _theme;
};
