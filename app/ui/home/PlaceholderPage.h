#pragma once

#include "ui/base/BasePage.h"

#include <QVariantMap>

// Stands in for a screen that is not built yet: a bar with the screen's
// title (and a back button when it was pushed) over an empty page. The
// route name and the arguments the caller passed are kept, so the screen
// that replaces it can be checked against the same call.
class PlaceholderPage : public BasePage {
    Q_OBJECT
public:
    PlaceholderPage(const QString& routeName, const QString& title, QVariantMap args = {}, QWidget* parent = nullptr);

    const QString& routeName() const { return _routeName; }
    const QVariantMap& args() const { return _args; }

private:
    QString _routeName;
    QVariantMap _args;
};
