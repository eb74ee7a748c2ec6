#pragma once

#include <QWidget>
#include <functional>

// The content rules shown in a bottom sheet before a picture is uploaded as
// an avatar or a book cover. "I see" closes the sheet and then calls the
// confirm function; cancel only closes it.
class UploadImageTipsSheet : public QWidget {
    Q_OBJECT
public:
    explicit UploadImageTipsSheet(std::function<void()> onConfirm, QWidget* parent = nullptr);
};
