#pragma once

#include <QWidget>
#include <functional>

class QAbstractButton;
class QLabel;

// The line over a list that could not be fetched: what shows is what this
// device has stored, the rest needs the network; its retry button fetches
// again. Shown only while the last fetch has failed.
class NetworkNotice : public QWidget {
    Q_OBJECT
public:
    explicit NetworkNotice(std::function<void()> onRetry, QWidget* parent = nullptr);

    QLabel* text() const { return _text; }
    QAbstractButton* retryButton() const { return _retry; }

private:
    QLabel* _text;
    QAbstractButton* _retry;
};
