#pragma once

#include "account/SignInScope.h"
#include "bean/Card.h"
#include "ui/base/BasePage.h"
#include "ui/card/submit/SubmitCardContract.h"

#include <memory>
#include <optional>

class ProcessButton;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

// Adds a card to the notebook or changes one: type, bank, number (typed in
// groups of four), owner and remark. The server's copy is stored.
class CardSubmit : public BasePage, public SubmitCardView {
    Q_OBJECT
public:
    explicit CardSubmit(std::optional<Card> card = std::nullopt, QWidget* parent = nullptr);
    ~CardSubmit() override;

    void onSubmitFinished(bool success) override;

    qint64 chosenType() const { return _type; }
    bool isBusy() const { return _busy; }

    // Digits only, in blocks of four separated by one blank, at most 32
    // characters.
    static QString groupCardNumber(const QString& text);

protected:
    void onStart() override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    void _chooseType();
    void _updateBankTexts();
    bool _check();
    void _onSave();

    std::optional<Card> _card;
    qint64 _type = 0;
    bool _busy = false;
    // The sign-in the form was opened in: it saves into no other.
    SignInScope _signIn;
    std::unique_ptr<SubmitCardPresenterImpl> _presenter;
    QLabel* _typeValue = nullptr;
    QLabel* _bankLabel = nullptr;
    QLineEdit* _bank = nullptr;
    QLineEdit* _number = nullptr;
    QLineEdit* _owner = nullptr;
    QPlainTextEdit* _remark = nullptr;
    QLabel* _bankError = nullptr;
    QLabel* _numberError = nullptr;
    QLabel* _ownerError = nullptr;
    QLabel* _remarkError = nullptr;
    ProcessButton* _save = nullptr;
};
