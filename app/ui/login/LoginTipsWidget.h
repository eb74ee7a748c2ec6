#pragma once

#include <QWidget>

class QLabel;

// The card that invites a logged-out user to log in: a greeting, four
// reasons, a login button, a button to record a bill without an account and
// the note that such records are not synchronised. It keeps to a share of
// the window's width (all of it on phones) and is centred.
class LoginTipsWidget : public QWidget {
    Q_OBJECT
public:
    explicit LoginTipsWidget(QWidget* parent = nullptr);

    QWidget* card() const { return _card; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    static constexpr int kTopGap = 12;
    int _cardWidth(int width) const;
    int _cardHeight(int width) const;
    void _placeCard();
    void _build();

    QWidget* _card = nullptr;
    bool _smallPhone = false;
};
