#pragma once

#include "bean/Book.h"
#include "ui/base/BasePage.h"

#include <QCoroTask>
#include <QString>
#include <optional>

class ProcessButton;
class QLineEdit;
class QStackedWidget;
class QVBoxLayout;

// Joining another user's book: the code is typed, the book it opens is
// previewed, then joined. There is no way back from the preview to the code
// other than leaving the screen.
class JoinBookPage : public BasePage {
    Q_OBJECT
public:
    static constexpr int kMinCodeLength = 8;

    explicit JoinBookPage(QWidget* parent = nullptr);

    QLineEdit* codeField() const { return _field; }
    const std::optional<Book>& previewed() const { return _book; }
    const QString& previewCode() const { return _code; }
    bool isPreviewing() const { return _loadingInfo; }
    bool isJoining() const { return _joining; }

    void _startGetBookInfo();
    void _startJoin();
    void _showInviteCodeGuideSheet();

protected:
    void onStart() override;

private:
    QCoro::Task<> _getBookInfo(QString code);
    QCoro::Task<> _join();
    void _showPreview();

    bool _loadingInfo = false;
    bool _joining = false;
    std::optional<Book> _book;
    QString _code;
    QLineEdit* _field = nullptr;
    QStackedWidget* _states = nullptr;
    ProcessButton* _confirm = nullptr;
    ProcessButton* _joinButton = nullptr;
    QVBoxLayout* _previewBox = nullptr;
};
