#pragma once

#include <QLabel>

// The book a bill belongs to, as a small tag: the name in the hint colour
// inside a thin rounded outline.
class BillBookWidget : public QLabel {
    Q_OBJECT
public:
    explicit BillBookWidget(const QString& bookName, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* e) override;
};
