#pragma once

#include <QWidget>
#include <optional>

class QLabel;

// The card that invites a logged-out user to log in: a greeting, four
// reasons, a login button, a button to record a bill without an account and
// the note that such records are not synchronised. It keeps to a share of
// the window's width (all of it on phones) and is centred.
class LoginTipsWidget : public QWidget {
    Q_OBJECT
public:
    // The home callers pass type 1; the card looks the same for every type.
    explicit LoginTipsWidget(QWidget* parent = nullptr, std::optional<int> type = std::nullopt);

    std::optional<int> type() const { return _type; }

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
    std::optional<int> _type;
};
