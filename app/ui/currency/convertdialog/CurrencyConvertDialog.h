#pragma once

#include "bean/Asset.h"
#include "bean/Currency.h"
#include "bean/CurrencyValues.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class CurrencyChooseWidget;
class OverlayRoute;
class QLabel;
class QLineEdit;
class QStackedWidget;

// The dialog in which an amount in one currency gets its converted amounts:
// source amount, an optional fee or coupon, the rate and the target amount.
// Rate and target follow each other; arithmetic goes through Decimal (the
// target to cents, the rate to 8 digits). The caller's values are never
// changed: confirm hands a filled copy to the callback once, then closes.
class CurrencyConvertDialog : public QWidget {
    Q_OBJECT
public:
    using Callback = std::function<void(const CurrencyValues&)>;

    // Bill types whose target currency is fixed by the receiving account.
    static bool isTransferType(int billType) { return billType == 2 || billType == 3; }

    CurrencyConvertDialog(int billType, std::optional<Asset> account, const CurrencyValues& values,
                          Callback onConfirm, QWidget* parent = nullptr);

    // Shows the dialog in the shared dialog frame over the context's window.
    static OverlayRoute* show(QWidget* context, int billType, std::optional<Asset> account,
                              const CurrencyValues& values, Callback onConfirm);

    const CurrencyValues& values() const { return _values; }
    bool isLoading() const { return _loading; }
    QLineEdit* sourceField() const { return _srcField; }
    QLineEdit* feeField() const { return _feeField; }
    QLineEdit* rateField() const { return _rateField; }
    QLineEdit* targetField() const { return _targetField; }
    QString formulaHint() const;

    // Loads the three rates and fills the rate and the target amount.
    void loadRates();
    void confirm();

private:
    void _ensureTarget();
    bool _targetIsBase() const;
    QWidget* _buildRow(const QString& title, const QString& hint, QLineEdit* field, QWidget* trailing);
    QLineEdit* _moneyField(const char* objectName, int digits, int maxLength);
    void _onSrcValueChanged();
    void _onTargetValueChange();
    void _refreshTargetHint();
    void _setLoading(bool loading);
    void _restyle();
    void _chooseSrcSymbol();
    static QCoro::Task<> _load(QPointer<CurrencyConvertDialog> self, bool fillFields);
    static QCoro::Task<> _confirm(QPointer<CurrencyConvertDialog> self);

    const int _billType;
    const std::optional<Asset> _account;
    CurrencyValues _values;
    // Sign of the fee field's meaning as opened: 1 fee, -1 coupon, 0 none.
    const int _feeKind;
    Callback _onConfirm;
    std::optional<Currency> _source, _target, _base;
    bool _loading = false;
    bool _confirming = false;

    QLineEdit* _srcField = nullptr;
    QLineEdit* _feeField = nullptr;
    QLineEdit* _rateField = nullptr;
    QLineEdit* _targetField = nullptr;
    QLabel* _hintLabel = nullptr;
    CurrencyChooseWidget* _srcButton = nullptr;
    CurrencyChooseWidget* _feeButton = nullptr;
    CurrencyChooseWidget* _targetButton = nullptr;
    QStackedWidget* _rateControl = nullptr;
    QList<QLabel*> _smallLabels;
};
