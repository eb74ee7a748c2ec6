#pragma once

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

class OverlayHost;
class OverlayRoute;
class QLineEdit;
class QValidator;

struct TextFieldDialogOptions {
    std::optional<QColor> confirmColor;  // default: the scheme's secondary colour
    QValidator* validator = nullptr;     // what may be typed; the field takes ownership
    bool keepDialogIfConfirm = false;    // confirm leaves the dialog open
    bool numericKeyboard = false;        // digits are what is expected
    std::optional<QString> message;
    // A field of the caller's own, shown instead of the default one; its text
    // is what confirm passes on.
    QLineEdit* textField = nullptr;
};

// A prompt with one text field, a cancel and a confirm button. Confirm (or
// the Return key in the field) closes the dialog unless keepDialogIfConfirm
// and then passes the field's text to onConfirm. A click outside closes it.
// Returns at once; the route's closed() tells when it is gone.
OverlayRoute* showTextFieldAlertDialog(QWidget* context, const QString& title, const std::optional<QString>& initialText,
                                       const std::optional<QString>& hint,
                                       std::function<void(const QString&)> onConfirm,
                                       TextFieldDialogOptions options = {});

// A busy indicator over the window, with the words under it when given.
// The caller closes the returned route when its work ends (closing a closed
// route does nothing). When dismissible, a click anywhere closes it and
// then runs onDismiss.
OverlayRoute* showLoadingDialog(QWidget* context, bool dismissible = false, std::function<void()> onDismiss = {},
                                const QString& words = {});

class LoadingDialog : public QWidget {
    Q_OBJECT
public:
    LoadingDialog(bool dismissible, std::function<void()> onDismiss, QWidget* parent = nullptr,
                  const QString& words = {});

protected:
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    bool _dismissible;
    std::function<void()> _onDismiss;
};

// The sign of long work under way (a large book left or cleared, a user's
// data erased) over the window of the host while the object lives: the
// loading dialog with the words, which neither a click nor a key closes.
// Something that closes every dialog of the window meanwhile (a sign-out
// takes what lay above the home) does not end it: it shows again on the
// next turn, the work being still under way. Nothing without a host.
class BusySign : public QObject {
public:
    BusySign(OverlayHost* host, QString words);
    ~BusySign() override;
    BusySign(const BusySign&) = delete;
    BusySign& operator=(const BusySign&) = delete;

private:
    void _show();

    QPointer<OverlayHost> _host;
    QString _words;
    QPointer<OverlayRoute> _route;
};

// Parts of simple option dialogs.
class VLSimpleDialogTitle : public QWidget {
    Q_OBJECT
public:
    explicit VLSimpleDialogTitle(const QString& title, QWidget* parent = nullptr);
};

class VLSimpleDialogOption : public QWidget {
    Q_OBJECT
public:
    VLSimpleDialogOption(const QString& text, std::function<void()> onPressed, bool withDivider = false,
                         std::optional<QColor> textColor = std::nullopt, QWidget* parent = nullptr);
};

// "Cancel" in the small body style's colour; closes the dialog.
class VLSimpleDialogOptionCancel : public VLSimpleDialogOption {
    Q_OBJECT
public:
    explicit VLSimpleDialogOptionCancel(QWidget* parent = nullptr);
};

struct SimpleDialogOption {
    QString text;
    std::function<void()> onPressed;
    std::optional<QColor> textColor;
};

// A simple option dialog: the title, the options (each with a line under it)
// and the cancel row last. An option closes the dialog, then runs its action.
OverlayRoute* showSimpleOptionDialog(QWidget* context, const QString& title,
                                     const std::vector<SimpleDialogOption>& options);
