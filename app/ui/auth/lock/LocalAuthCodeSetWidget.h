#pragma once

#include <QWidget>
#include <functional>

class QLabel;
namespace lock_parts {
class PinDots;
}

// The plain keypad of the PIN setting: 1 to 9 in three rows, then 0 alone.
class PinCodePanel : public QWidget {
    Q_OBJECT
public:
    explicit PinCodePanel(std::function<void(const QString& digit)> onTap, QWidget* parent = nullptr);
};

// Sets a new PIN: four digits, then the same four again. A different
// confirmation asks for the confirmation once more (the first entry stays).
// The digits show as dots, never in clear.
class LocalAuthCodeSetWidget : public QWidget {
    Q_OBJECT
public:
    explicit LocalAuthCodeSetWidget(std::function<void(const QString& pin)> callback, QWidget* parent = nullptr);

    int step() const { return _step; }
    bool isMismatch() const { return _mismatch; }
    void tapNumber(const QString& digit);
    // Takes back the last digit of the entry under way; nothing when empty.
    void tapDelete();

protected:
    // Digits typed on the keyboard enter the PIN and Backspace takes one
    // back, even with nothing to take: it never goes on to close the sheet.
    void keyPressEvent(QKeyEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void _showState();

    std::function<void(const QString&)> _callback;
    int _step = 1;
    QString _first;
    QString _second;
    bool _mismatch = false;
    QLabel* _stepTitle = nullptr;
    QLabel* _mismatchLine = nullptr;
    lock_parts::PinDots* _dots = nullptr;
};
