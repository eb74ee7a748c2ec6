#pragma once

#include "database/BaseDao.h"
#include "ui/widget/TapArea.h"
#include "utils/functions.h"

#include <QDebug>
#include <QString>
#include <vector>

class BasePage;
class QScrollArea;
class VLAppBar;

// Pieces the asset form, its pickers and the adjustment page share.
namespace asset_form_parts {

// A tappable row on the card colour, with a 0.5 px divider along its
// bottom (from 16 px in) when asked.
class CardTapRow : public TapArea {
    Q_OBJECT
public:
    explicit CardTapRow(bool bottomDivider = false, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    bool _divider;
};

// Lays the page out as its app bar (centred title) over a frameless
// vertical scroll area, which it gives back; the bar through barOut.
QScrollArea* buildScrollPage(BasePage* page, const QString& title, const char* scrollName,
                             VLAppBar** barOut = nullptr);

// Replaces a downloaded catalogue (kinds, banks) in one transaction and
// records its freshness stamp only when it was stored.
template <typename T>
void storeCatalogue(const BaseDao<T>& dao, const std::vector<T>& items, const char* stampKey) {
    if (dao.replaceAll(QList<T>(items.begin(), items.end()), std::nullopt, {}))
        functions::recordExpire(QString::fromLatin1(stampKey));
    else
        qDebug() << dao.getTableName() << ": the downloaded list was not stored";
}

}  // namespace asset_form_parts
