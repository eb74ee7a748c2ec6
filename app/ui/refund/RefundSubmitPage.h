#pragma once

#include "account/SignInScope.h"
#include "bean/Asset.h"
#include "bean/Bill.h"
#include "bean/CurrencyValues.h"
#include "ui/base/BasePage.h"

#include <QCoroTask>
#include <QDateTime>
#include <QPointer>
#include <optional>

class ImagePanelWidget;
class OptionItem;
class ProcessButton;
class QLabel;
class QLineEdit;
class QVBoxLayout;

// The form that records money coming back for a spending bill, or edits
// such a refund. The refund is made on the server first; only its answer
// changes the stored bills and balances, so a failure leaves them as they
// were.
class RefundSubmitPage : public BasePage {
    Q_OBJECT
public:
    static constexpr int kRefundDialogType = 20;
    // Delay before the account and the source bill are read, so the page
    // opens without waiting for the database.
    static constexpr int kLoadDelayMs = 250;

    RefundSubmitPage(std::optional<Bill> sourceBill, std::optional<Bill> editBill, QWidget* parent = nullptr);

    // Opens the form for a new refund of a spending bill of the user.
    static void newRefund(QWidget* context, const Bill& bill);
    // Opens the form on a refund bill, with the bill it refunds when known.
    static void editRefund(QWidget* context, const Bill& refund, const std::optional<Bill>& sourceBill);

    // What the source bill still has to refund: its money less its
    // refunds, never below 0; 0 without a source bill.
    double remainingMoney() const;
    // The typed amount, or what is left when the field is empty.
    double getRefundMoney() const;

    const std::optional<Bill>& sourceBill() const { return _sourceBill; }
    const std::optional<Asset>& asset() const { return _asset; }
    const QDateTime& time() const { return _time; }
    bool isSaving() const { return _saving; }
    bool isEditing() const { return _editBill.has_value(); }
    QLineEdit* moneyField() const { return _moneyField; }
    QLineEdit* remarkField() const { return _remarkField; }
    ProcessButton* saveButton() const { return _saveButton; }
    ImagePanelWidget* imagePanel() const { return _imagePanel; }

    void setTime(const QDateTime& time);
    void setAsset(const std::optional<Asset>& asset);
    void setCurrencyValues(const CurrencyValues& values);

    // The save button.
    void onSave();

protected:
    void onStart() override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    void _updateSourceBill(const std::optional<Bill>& bill);
    void _loadAsset(qint64 assetId);
    void _loadSourceBill(qint64 billId);
    bool _checkSourceBill();
    // The source bill and the edited refund are still in the ledger.
    bool _checkStillStored();
    bool _checkCurrency();
    void _showSetCurrencyDialog();
    void _pickAccount();
    void _showDatePicker();
    void _toggleImagePanel();
    Json _buildValueMap(double money) const;
    // What a save would send, as one text the leave guard compares.
    QString _leaveValues() const;
    static QCoro::Task<> _submit(QPointer<RefundSubmitPage> self, QString uid, qint64 sourceId, Json value,
                                 std::optional<Bill> oldRefund, std::optional<Asset> account, double money,
                                 std::optional<CurrencyExtra> curr, bool editing);

    QWidget* _buildForm(QWidget* parent);
    void _refreshSourceRow();
    void _refreshAccountText();
    void _refreshTimeText();
    void _refreshImageIndicator();
    void _refreshMoneyHint();

    const std::optional<Bill> _editBill;
    std::optional<Bill> _sourceBill;
    std::optional<Asset> _asset;
    std::optional<CurrencyValues> _currencyValues;
    QDateTime _time;
    bool _showTime = false;
    bool _saving = false;
    // The sign-in the form was opened in: it saves into no other.
    SignInScope _signIn;
    bool _showImagePanel = false;

    QVBoxLayout* _sourceHolder = nullptr;
    QLabel* _accountText = nullptr;
    QLabel* _timeText = nullptr;
    QLineEdit* _moneyField = nullptr;
    QLineEdit* _remarkField = nullptr;
    QVBoxLayout* _imageIndicatorHolder = nullptr;
    ImagePanelWidget* _imagePanel = nullptr;
    ProcessButton* _saveButton = nullptr;
};
