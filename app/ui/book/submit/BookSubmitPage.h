#pragma once

#include "account/SignInScope.h"
#include "bean/Book.h"
#include "bean/BookType.h"
#include "ui/base/BasePage.h"

#include <QCoroTask>
#include <QPointer>
#include <memory>
#include <optional>

class MainHeaderWidget;
class ProcessButton;
class QLabel;
class QLineEdit;
class OverlayRoute;

// The form of a new book or of an existing one: cover, type (new books
// only), name and the day on which the book's month starts. Saving sends
// book/submit; the server's book is stored and announced. An edited book
// object takes the saved name, cover and month rule only after a save
// succeeded.
class BookSubmitPage : public BasePage {
    Q_OBJECT
public:
    static constexpr int kNameMaxLength = 20;
    // Widest the cover preview is drawn.
    static constexpr int kPreviewMaxWidth = 480;
    static constexpr int kMaxStartDay = 28;
    // The cropped size of an own cover: 1080 wide at the header's ratio.
    static constexpr int kCoverWidth = 1080;
    static constexpr int kCoverHeight = 435;

    // book: the caller's book to edit, or null for a new book.
    explicit BookSubmitPage(std::shared_ptr<Book> book = nullptr, QWidget* parent = nullptr);

    static void open(QWidget* from, std::shared_ptr<Book> book);

    bool isEditing() const { return bool(_book); }
    int startDay() const { return _startDay; }
    const std::optional<QString>& cover() const { return _cover; }
    const std::optional<BookType>& chosenType() const { return _type; }
    QLineEdit* nameField() const { return _name; }
    MainHeaderWidget* preview() const { return _preview; }
    bool isSaving() const { return _saving; }

    // The request body of book/submit for the form as it is now.
    Json buildBody() const;

    void _setCover(const std::optional<QString>& cover);
    void _setStartDay(int day);
    void _setType(const BookType& type);
    void _openCoverSheet();
    void _openTypeSheet();
    void _openDaySheet();
    void _onSave();
    // The own-cover flow: pick a picture, crop, upload, show.
    void _startChooseImage();
    void _processImage(const QString& path);

protected:
    void onStart() override;

private:
    QCoro::Task<> _save();
    QCoro::Task<> _uploadCropped(QString croppedFile);
    static void _fitCoverSize(const QString& croppedFile);
    void _showStartDay();
    std::optional<QString> _rangeToSend() const;

    std::shared_ptr<Book> _book;
    std::optional<QString> _cover;
    std::optional<BookType> _type;
    int _startDay = 1;
    bool _saving = false;
    // The sign-in the form was opened in: it saves into no other.
    SignInScope _signIn;
    QLineEdit* _name = nullptr;
    MainHeaderWidget* _preview = nullptr;
    QLabel* _typeText = nullptr;
    QLabel* _dayText = nullptr;
    ProcessButton* _saveButton = nullptr;
};
