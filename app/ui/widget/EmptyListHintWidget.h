#pragma once

#include <QColor>
#include <QString>
#include <QWidget>
#include <optional>

// The empty state of lists and sheets: the empty-list picture (128 high),
// an optional bold title and an optional hint in the hint colour (small
// body size under a title, the default size alone).
class EmptyListHintWidget : public QWidget {
    Q_OBJECT
public:
    static inline const QString kPicture = QStringLiteral(":/assets/icons/ic_empty_list.svg");

    EmptyListHintWidget(std::optional<QString> title, std::optional<QString> hint, QWidget* parent = nullptr);

protected:
    // Squeezed below its full height (a parent that lets it shrink), the
    // hint drops its picture and keeps its texts.
    void resizeEvent(QResizeEvent* e) override;

private:
    QWidget* _picture = nullptr;
};

// A blank page shown until a page's real content is built; it has a top
// bar only when given a title.
class LazyLoadEmptyPage : public QWidget {
    Q_OBJECT
public:
    LazyLoadEmptyPage(std::optional<QString> title = std::nullopt, bool centerTitle = false,
                      std::optional<QColor> backgroundColor = std::nullopt, QWidget* parent = nullptr);
};
