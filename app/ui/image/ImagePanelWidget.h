#pragma once

#include "utils/upload/FileUploadProcessor.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <map>
#include <optional>
#include <vector>

class ImageItemWidget;

// The picture area of the entry screens: up to 6 pictures of a bill in rows
// of 3, cells to add pictures, each picture's upload state, removal and the
// preview. The hosting screen asks it whether every picture is uploaded and
// which storage keys to save. A user who has not yet seen it gets a short
// introduction first.
class ImagePanelWidget : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMaxImages = 6;
    static inline const QString kIntroKey = QStringLiteral("bill_image_tips_showv2");

    // Pictures of a bill being edited come in with their keys.
    explicit ImagePanelWidget(std::vector<FileItemPtr> images = {}, QWidget* parent = nullptr);
    ~ImagePanelWidget() override;

    // False while a picture without an address or key has not finished
    // uploading; true for an empty panel.
    bool isImagePrepared() const;
    // Nothing while the panel is prepared; else why not, in the user's
    // words: a picture that failed (to be removed, or retried when a retry
    // is offered) before one still uploading.
    std::optional<QString> notPreparedText() const;
    // The same for pictures a closed panel handed over.
    static std::optional<QString> notPreparedText(const std::vector<FileItemPtr>& items);
    // What a hosting screen asks before it takes the pictures: true when
    // they are ready; otherwise a toast says why not and it is false. No
    // panel counts as pictures still uploading.
    static bool checkPrepared(const ImagePanelWidget* panel);
    static bool checkPrepared(const std::vector<FileItemPtr>& items);
    // The keys of the pictures that have one, in panel order; nothing for
    // an empty panel.
    std::optional<QStringList> getImageKeys() const;
    void clearImages();
    int count() const { return int(_items.size()); }
    const std::vector<FileItemPtr>& items() const { return _items; }
    ImageItemWidget* cellOf(const FileItemPtr& item) const;
    bool introDone() const { return _introDone; }

    // Cells are 72 square in the phone layout, else 120; corners 8 or 16.
    static int getImageItemSize(const QWidget* context);
    static int getImageCorner(const QWidget* context);
    // The trailing part of the host's picture row: the count and "张" with a
    // right arrow, or only a down arrow when expanded.
    static QWidget* buildImageIndicator(QWidget* parent, const QPointer<ImagePanelWidget>& panel, bool expanded);
    static QString imageCountText(int count);

    // Picking picture files (jpg, png, several at once). The answer is the
    // chosen files (empty when the user chose none) or nothing on an error.
    using FilePicker = std::function<void(QWidget* parent, std::function<void(std::optional<QStringList>)> done)>;
    static void setFilePicker(FilePicker picker);

    // The user's gallery pick; desktops choose files.
    void _startChooseImage();
    // Adds the picked files that still fit and hands them to the queue; a
    // toast names files refused and, past the limit, how many were added.
    void _processImage(const QStringList& files);

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    bool _beforeImage();
    void _startChooseImageForPC();
    void _onUploadEvent(const FileItemPtr& item);
    void _remove(const FileItemPtr& item);
    void _retry(const FileItemPtr& item);
    void _openPreview(const FileItemPtr& item);
    void _acknowledgeIntro();
    void _rebuild();
    QWidget* _buildGrid();
    QWidget* _buildIntro();
    QWidget* _buildAddItem(const QString& objectName, int icon, const QString& label, std::function<void()> onTap);

    std::vector<FileItemPtr> _items;
    std::map<FileItem*, QPointer<ImageItemWidget>> _cells;
    bool _introDone = false;
    int _cellSize = 0;
    FileUploadProcessor::Callback _callback;
    QWidget* _content = nullptr;
};
