#pragma once

#include <QAbstractButton>
#include <QStringList>
#include <QWidget>
#include <functional>

// The app's switch: an iOS-style switch at 0.8 of its size whose active
// colour is the secondary colour. The caller owns the value: a click calls
// onChanged with the new value and the caller sets it back.
class VLSwitchWidget : public QAbstractButton {
    Q_OBJECT
public:
    VLSwitchWidget(bool value, std::function<void(bool)> onChanged, QWidget* parent = nullptr);

    bool value() const { return _value; }
    void setValue(bool value);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    bool _value;
    std::function<void(bool)> _onChanged;
};

// A switch for rows that carry the spoken label themselves: it has no
// accessible name of its own.
class ExcludeSemanticsSwitch : public VLSwitchWidget {
    Q_OBJECT
public:
    ExcludeSemanticsSwitch(bool value, std::function<void(bool)> onChanged, QWidget* parent = nullptr);
};

// A row of text segments on a rounded (32) background in the page colour;
// the selected segment sits on the card colour. A tap reports the index; the
// caller rebuilds with the new selection. No items: an empty box.
class SwitchButton : public QWidget {
    Q_OBJECT
public:
    SwitchButton(const QStringList& items, int selectedIndex, std::function<void(int)> onChanged,
                 QWidget* parent = nullptr);

    int selectedIndex() const { return _selected; }
    void setSelectedIndex(int index);
    // The rectangle of segment i (tests, hit testing).
    QRect segmentRect(int i) const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    QStringList _items;
    int _selected;
    std::function<void(int)> _onChanged;
};
