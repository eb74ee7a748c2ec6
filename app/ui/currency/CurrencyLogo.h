#pragma once

#include "bean/Currency.h"

#include <QHash>
#include <QImage>
#include <QObject>
#include <QSet>
#include <QString>
#include <QWidget>

class QPainter;

// Currency logos decoded once per process from the shared picture cache.
// A row asks for its logo while painting; the first ask starts the download
// and arrived() tells the rows to paint again. An address that gave no
// picture is not asked again until the process restarts, so a broken
// address cannot make a list download in a loop.
class CurrencyLogos : public QObject {
    Q_OBJECT
public:
    static CurrencyLogos& instance();

    // The decoded logo, or a null image while it loads, when it failed or
    // when the currency has no address.
    QImage logoFor(const Currency& currency);

    // Logo boxes: 42 x 28 on phones, 56 x 37.3 elsewhere.
    static QSizeF boxSize(bool compact);
    // The logo cover-fitted into the box with corners of 4; without one, a
    // faint box with the code stands in for it.
    static void paint(QPainter& p, const QRectF& box, const QImage& logo, const QString& code, const QFont& base);

    void clearForTests();

signals:
    void arrived(const QString& address);

private:
    CurrencyLogos() = default;
    void _done(const QString& address, const QImage& image);
    friend struct CurrencyLogosAccess;

    QHash<QString, QImage> _images;
    QSet<QString> _pending;
    QSet<QString> _failed;
};

// A logo as a widget (rows of the currency sheets).
class CurrencyLogoView : public QWidget {
    Q_OBJECT
public:
    CurrencyLogoView(const Currency& currency, bool compact, QWidget* parent = nullptr);
    bool hasPicture() const;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    Currency _currency;
    bool _compact;
};
