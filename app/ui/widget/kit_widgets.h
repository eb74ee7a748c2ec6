#pragma once

#include <QScrollArea>
#include <QString>

class QLabel;

// A label that shows its text as plain text (never rich text), with an
// object name for tests; wrapped over lines when wrap is set.
QLabel* plainLabel(const QString& text, QWidget* parent, const char* objectName, bool wrap = false);

// A vertical list area of sheets: as tall as its content when shrink-wrapped,
// else asking for all the height the sheet can give (the sheet's limits cut
// it). Its background lets the sheet show through.
class SheetScrollArea : public QScrollArea {
    Q_OBJECT
public:
    explicit SheetScrollArea(bool shrinkWrap, QWidget* parent = nullptr);
    // Sets the content and clears the backgrounds that would hide the sheet.
    void setContent(QWidget* content);
    QSize sizeHint() const override;
    // Lays the scrollbars out again for the size the area has now.
    void settleScrollBars();

protected:
    // A shrink-wrapped area's height hint follows its width.
    void resizeEvent(QResizeEvent* e) override;

private:
    bool _shrink;
};
