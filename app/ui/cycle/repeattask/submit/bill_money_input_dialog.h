#pragma once

#include <QWidget>
#include <functional>

class OverlayRoute;
class QLineEdit;

// The total of a planned bill with its fee or coupon. The second value of
// the pair is the fee (> 0), the coupon as a negative amount (< 0) or 0. The
// bill type decides what is offered: income neither, transfer and card
// repayment both (one at a time), everything else the coupon.
struct BillMoneyPair {
    double total = 0.0;
    double value = 0.0;
};

class BillMoneyInputDialog : public QWidget {
    Q_OBJECT
public:
    using OnConfirm = std::function<void(const BillMoneyPair& pair)>;

    BillMoneyInputDialog(int billType, const BillMoneyPair& pair, OnConfirm onConfirm, QWidget* parent = nullptr);
    // Opens the dialog over the context's window; a click outside closes it
    // without an answer.
    static OverlayRoute* show(QWidget* context, int billType, const BillMoneyPair& pair, OnConfirm onConfirm);

    static bool offersCoupon(int billType) { return billType != 1; }
    static bool offersFee(int billType) { return billType == 2 || billType == 3; }

    QLineEdit* totalField() const { return _total; }
    QLineEdit* couponField() const { return _coupon; }
    QLineEdit* feeField() const { return _fee; }

    void showTipsSheet();

private:
    QWidget* _buildInputWidget(QLineEdit* field, const QString& label);
    void _onConfirm();

    int _billType;
    OnConfirm _confirmCallback;
    QLineEdit* _total = nullptr;
    QLineEdit* _coupon = nullptr;
    QLineEdit* _fee = nullptr;
};
