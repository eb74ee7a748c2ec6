#pragma once

#include <QCoroTask>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

class PictureView;
class QLabel;

// The round avatar with which a user picks a built-in drawing or uploads a
// picture of their own. It only reports the new address to its owner, who
// decides what to do with it.
class AvatarChangeWidget : public QWidget {
    Q_OBJECT
public:
    struct Options {
        std::optional<QString> initialAvatar;
        // Offers the camera button (own picture).
        bool canUpload = false;
        // Starts folded: only the avatar with an edit badge.
        bool foldable = false;
        std::function<void(const QString& address)> onAvatarChanged;
    };
    // Milliseconds between two showings of the upload rules for one user.
    static constexpr qint64 kTipsIntervalMs = 864'000'000;

    explicit AvatarChangeWidget(Options options, QWidget* parent = nullptr);

    const std::optional<QString>& avatar() const { return _avatar; }
    bool isFolded() const { return _folded; }

    void _onImageChanged();
    void _refreshRandom();
    void _onCamera();
    void _startChooseImage();
    void _processImage(const QString& path);

protected:
    void mousePressEvent(QMouseEvent* e) override;

private:
    QCoro::Task<> _uploadCropped(QString croppedFile);
    // Shows the current address and the parts that depend on it.
    void _show();

    Options _options;
    std::optional<QString> _avatar;
    bool _folded = false;
    PictureView* _picture = nullptr;
    QWidget* _badge = nullptr;
    QLabel* _credit = nullptr;
    QWidget* _buttons = nullptr;
};
