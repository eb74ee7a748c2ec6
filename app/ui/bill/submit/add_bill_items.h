#pragma once

#include <QAbstractButton>
#include <QTabBar>
#include <QColor>
#include <QPointer>
#include <QString>
#include <functional>

class ChangeNotifier;
class QVariantAnimation;
class QLabel;
class SubmitBillPage;

// Runs fn whenever one of the entry screen's holders changes, as long as
// owner lives. The holders live as long as the screen, which outlives the
// parts that watch them.
void watchSubmitHolder(ChangeNotifier& holder, QObject* owner, std::function<void()> fn);

// The look every option chip of the entry screen shares: a rounded label,
// one line, cut with an ellipsis past its widest. Subclasses decide what a
// press does and how the state is drawn.
class AbsBillChip : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int kHeight = 32;
    static constexpr int kMaxLabelWidth = 150;

    explicit AbsBillChip(QWidget* parent = nullptr);

    void setLabel(const QString& label, const QString& a11yLabel = {});
    QString label() const { return text(); }
    void setColors(const QColor& background, const QColor& foreground, bool bold = false);
    // A done mark at the end (open fee and coupon chips): it does what a
    // press does.
    void setDoneMark(bool shown, const QString& tooltip = {});
    bool doneMark() const { return _doneMark; }
    void setRightMargin(int margin);
    // An icon drawn instead of the label (the flag chip).
    void setIconPainter(std::function<void(QPainter&, const QRectF&)> painter);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QString _elided() const;

    QColor _background;
    QColor _foreground;
    QColor _outline;
    bool _bold = false;
    bool _doneMark = false;
    int _rightMargin = 0;
    std::function<void(QPainter&, const QRectF&)> _iconPainter;
};

// A chip that runs its handler on a press, after the click vibration.
class AddBillActionChip : public AbsBillChip {
    Q_OBJECT
public:
    AddBillActionChip(const QString& label, const QString& a11yLabel, const QString& tooltip,
                      std::function<void()> onPressed, int rightMargin, QWidget* parent = nullptr);
};

// A chip that is on or off; a press hands the handler the new value (the
// owner decides whether it takes it).
class AddBillChoiceChip : public AbsBillChip {
    Q_OBJECT
public:
    AddBillChoiceChip(const QString& label, bool selected, std::function<void(bool)> onChanged, int rightMargin,
                      QWidget* parent = nullptr);
    void setSelected(bool selected);
    bool selected() const { return _selected; }

private:
    QString _name;
    bool _selected = false;
};

// The account chip: the bill's account, with its currency while several
// currencies are on, or "选择账户". Offered only when the screen shows
// accounts, and never on the transfer tab (the form has its own).
class SubmitBillAssetWidget : public AddBillActionChip {
    Q_OBJECT
public:
    SubmitBillAssetWidget(SubmitBillPage* page, bool shown, int rightMargin, std::function<void()> onTap,
                          QWidget* parent = nullptr);

private:
    void _refresh();
    QPointer<SubmitBillPage> _page;
    bool _shown;
};

// The book chip: the book the bill goes into, for a logged-in user. A press
// opens the book chooser; another book than the current one is taken.
class SubmitBillBookWidget : public AddBillActionChip {
    Q_OBJECT
public:
    SubmitBillBookWidget(SubmitBillPage* page, int rightMargin, QWidget* parent = nullptr);

private:
    void _refresh();
    void _chooseBook();
    QPointer<SubmitBillPage> _page;
};

// The type tabs of a new bill: bold labels, the chosen one and its 2-pixel
// indicator in the money colour of the screen's bill type (so they follow
// the reimbursement mark), the others in the disabled colour.
class SubmitBillTabWidget : public QTabBar {
    Q_OBJECT
public:
    SubmitBillTabWidget(SubmitBillPage* page, const QStringList& titles, QWidget* parent = nullptr);

protected:
    QSize tabSizeHint(int index) const override;
    void paintEvent(QPaintEvent* e) override;

private:
    QPointer<SubmitBillPage> _page;
};

// The reimbursement chip: on for bills marked for reimbursement. Whether it
// is offered at all is read once, when it is made.
class SubmitBaoXaioWidget : public AddBillChoiceChip {
    Q_OBJECT
public:
    SubmitBaoXaioWidget(SubmitBillPage* page, int rightMargin, std::function<void(bool)> onChanged,
                        QWidget* parent = nullptr);

private:
    void _refresh();
    QPointer<SubmitBillPage> _page;
    bool _offered;
};

// The fee and coupon chips: open while their value is being typed; closed,
// they show the value. A press flips the check, then calls the screen.
class TransFeeChip : public AbsBillChip {
    Q_OBJECT
public:
    void refresh();

protected:
    TransFeeChip(SubmitBillPage* page, bool fee, int rightMargin, std::function<void()> onSwitch, QWidget* parent);
    QPointer<SubmitBillPage> _page;

private:
    void _onClick();
    bool _fee;
    std::function<void()> _onSwitch;
};

class FeeChipWidget : public TransFeeChip {
    Q_OBJECT
public:
    FeeChipWidget(SubmitBillPage* page, int rightMargin, std::function<void()> onSwitch, QWidget* parent = nullptr);
};

class CouponChipWidget : public TransFeeChip {
    Q_OBJECT
public:
    CouponChipWidget(SubmitBillPage* page, int rightMargin, std::function<void()> onSwitch,
                     QWidget* parent = nullptr);
    // The coupon explained, once per user.
    static const QString kTipsShownKey;
};

// The bar that shows the fee or the coupon being typed, with what it leaves
// of the total. It slides in from below when shown and out when hidden.
class SubmitTransFeeLayout : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSlideMs = 300;

    explicit SubmitTransFeeLayout(SubmitBillPage* page, QWidget* parent = nullptr);
    void show();
    void hide();
    void refresh();
    // The inner card's offset below its place (0 when in place).
    int slideOffset() const;

signals:
    // The slide out ended.
    void hidden();

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void _place(double progress);
    void _slideTo(double target);
    QPointer<SubmitBillPage> _page;
    QWidget* _card;
    QLabel* _name;
    QLabel* _hint;
    QLabel* _value;
    QVariantAnimation* _slide;
    double _progress = 0;
    bool _hiding = false;
};
