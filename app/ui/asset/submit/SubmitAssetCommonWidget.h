#pragma once

#include "account/SignInScope.h"
#include "bean/Asset.h"
#include "bean/AssetDiffParams.h"
#include "bean/AssetType.h"
#include "bean/Bank.h"
#include "bean/Bill.h"
#include "core/sync/answer_store.h"
#include "ui/base/BasePage.h"
#include "utils/VNotifier.h"

#include <QCoroTask>
#include <QPointer>
#include <QString>
#include <memory>
#include <optional>

class ProcessButton;
class QLabel;
class QLineEdit;
class QScrollArea;
class QVBoxLayout;
class VLAppBar;
class VLSwitchWidget;

// What the form sends and stores, worked out without a window.
namespace asset_submit {

// Whole cents of an amount (halves away from zero).
qint64 toCents(double value);
// The money to store for an entered balance: the balance plus the
// outstanding installments (a debt of -1500 with 500 in installments stores
// -1000); the balance itself while the installments are not known.
double storedMoney(double balance, std::optional<double> installmentDebt);
// Whether a credit card's entered debt is smaller than its installments.
bool isBelowInstallments(double balance, std::optional<double> installmentDebt);

// Stores the server's answer: its difference bill (when there is one) and
// the account together, with the operation-log entry of the balance change.
// The bill goes through the store road of answers: nothing is stored once
// the claim's user left, nor over a bill acknowledged meanwhile. False, with
// nothing written, when a write failed or the answer is not to be stored.
bool saveAnswer(const answer_store::Claim& claim, const Asset& stored, const std::optional<Bill>& bill,
                double oldMoney);

}  // namespace asset_submit

// The form that adds an account (funds, credit card, prepaid, investment)
// or edits one. It edits a copy: the caller's account, its stored row and
// the operation log change only once the server has stored the account.
// An edited balance first asks whether the server should book the
// difference as a bill.
class SubmitAssetCommonWidget : public BasePage {
    Q_OBJECT
public:
    static constexpr int kNameMaxLength = 16;
    static constexpr int kMoneyMaxLength = 12;

    // A new account of the kind (and bank), or the account to edit.
    SubmitAssetCommonWidget(std::optional<AssetType> assetType, std::optional<Asset> asset,
                            std::optional<Bank> bank, QWidget* parent = nullptr);
    ~SubmitAssetCommonWidget() override;

    // The kind picker, then the form of a new account of the chosen kind
    // (funds, credit card, prepaid or investment; other kinds only close
    // the picker). The form opens above the context's sheet when it has one.
    static void chooseTypeAndAdd(QWidget* from);

    bool isEditing() const { return _asset.has_value(); }
    const std::optional<Asset>& asset() const { return _asset; }
    const AssetType& selectedType() const { return _selectedType; }
    const std::optional<Bank>& bank() const { return _bank; }
    const std::optional<double>& installmentDebt() const { return _installmentDebt; }
    int stateDay() const { return _stateDay; }
    int payDay() const { return _payDay; }
    const QString& currencyCode() const { return _currency; }
    bool isSaving() const { return _saving; }
    QString title() const { return _getTitle(); }

protected:
    void onStart() override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    bool _needBank() const { return _selectedType.needBank(); }
    bool _isCredit() const { return _selectedType.type == Asset::TYPE_CREDIT; }
    void _initAssetType();
    void _loadTotalInstall();
    QString _getTitle() const;
    void _buildRows();
    QWidget* _buildKindRow(QWidget* parent);
    QWidget* _buildDayRow(QWidget* parent, bool statement);
    QWidget* _buildInstallmentLayout(QWidget* parent);
    void _refreshCurrency();
    void _chooseAssetAddType();
    void _chooseDate(bool statement);
    void _setDay(bool statement, int day);
    void _onClickCurrency();
    void _doChooseCurrency();
    void _removeFocus();
    void _onSave();
    void _beforeSubmit(const std::optional<AssetDiffParams>& diff, double money, double limit);
    QCoro::Task<> _submitAsset(Asset asset, std::optional<AssetDiffParams> diff, double oldMoney);

    std::optional<AssetType> _assetType;
    std::optional<Asset> _asset;
    AssetType _selectedType;
    std::optional<Bank> _bank;
    double _startMoney = 0;
    std::optional<double> _installmentDebt;
    bool _counted = true;
    bool _stateIn = false;
    int _stateDay = -1;
    int _payDay = -1;
    QString _currency;
    bool _saving = false;
    // The sign-in the form was opened in: it saves into no other.
    SignInScope _signIn;
    // The inputs' texts, kept across a rebuild of the rows.
    QString _nameText, _limitText, _balanceText;

    std::shared_ptr<VNotifier<bool>> _multiCurrency;
    ChangeNotifier::Listener _onMultiCurrency;
    QScrollArea* _scroll = nullptr;
    QPointer<QWidget> _body;
    QLineEdit* _name = nullptr;
    QLineEdit* _limit = nullptr;
    QLineEdit* _balance = nullptr;
    QLabel* _currencyText = nullptr;
    QWidget* _currencyArrow = nullptr;
    ProcessButton* _save = nullptr;
    VLAppBar* _appBar = nullptr;
};
