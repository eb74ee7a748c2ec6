#pragma once

#include <QSize>
#include <QString>
#include <QWidget>
#include <memory>

class Navigator;
class OverlayHost;

// A shown top-level window of the given size holding a navigator with a
// plain home page, styled by the theme manager: the stage of the interface
// kit tests.
class KitWindow {
public:
    explicit KitWindow(QSize size = QSize(1200, 700));
    ~KitWindow();

    QWidget* window() const { return _window.get(); }
    Navigator* navigator() const { return _navigator; }
    QWidget* home() const { return _home; }
    OverlayHost* overlay() const;
    void resize(QSize size);
    // The words of the busy sign of long work over the window, empty while
    // none shows.
    QString busyWords() const;

private:
    void _waitForSize(QSize size) const;

    std::unique_ptr<QWidget> _window;
    Navigator* _navigator = nullptr;
    QWidget* _home = nullptr;
};
