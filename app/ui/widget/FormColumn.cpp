#include "ui/widget/FormColumn.h"

#include <QHBoxLayout>
#include <QWidget>

namespace form_column {

namespace {

// A row of stretch, the widget (bounded) and stretch: the widget takes the
// width up to its bound and the rest is shared out on both sides.
QWidget* centring(QWidget* parent, QWidget* inner, int maxWidth) {
    auto* holder = new QWidget(parent);
    holder->setObjectName(QStringLiteral("formColumnHolder"));
    auto* row = new QHBoxLayout(holder);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    inner->setParent(holder);
    inner->setMaximumWidth(maxWidth);
    row->addStretch(1);
    row->addWidget(inner, 1000);
    row->addStretch(1);
    return holder;
}

}  // namespace

QWidget* centred(QWidget* form, int maxWidth) { return centring(nullptr, form, maxWidth); }

QWidget* buttonBar(QWidget* parent, QBoxLayout** row, int sidePadding, int maxWidth) {
    auto* bar = new QWidget(parent);
    bar->setObjectName(QStringLiteral("formButtonBar"));
    auto* buttons = new QHBoxLayout(bar);
    buttons->setContentsMargins(sidePadding, 10, sidePadding, 12);
    buttons->setSpacing(12);
    if (row) *row = buttons;
    QWidget* holder = centring(parent, bar, maxWidth);
    holder->setObjectName(QStringLiteral("formButtonBarHolder"));
    return holder;
}

}  // namespace form_column
