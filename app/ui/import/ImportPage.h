#pragma once

#include "bean/Asset.h"
#include "bean/Book.h"
#include "bean/ImportPlatform.h"
#include "ui/base/BasePage.h"

#include <QCoroTask>
#include <QPointer>
#include <optional>

class ImportPack;
class ProcessButton;
class QVBoxLayout;

// Hands a bill file that another bookkeeping application exported (Excel or
// CSV) to the server: the file goes to object storage, the server parses it
// for the chosen source application, book and (for two sources) account, and
// the parsed batch opens in the preview, where the user keeps or discards it.
// Nothing of the screen is stored; every visit starts empty.
class ImportPage : public BasePage {
    Q_OBJECT
public:
    // Sources whose bills can be tied to one of the user's accounts, and the
    // account sub-type each offers.
    static constexpr qint64 kPlatformWithCard = 66;
    static constexpr qint64 kPlatformWithWallet = 102;
    static constexpr qint64 kCardSubType = 13;
    static constexpr qint64 kWalletSubType = 14;
    static constexpr int kUploadKind = 3;  // upload token kind of import files
    static inline const QString kKeyPrefix = QStringLiteral("importfile/");

    explicit ImportPage(QWidget* parent = nullptr);

    const std::optional<QString>& file() const { return _file; }
    const std::optional<ImportPlatform>& platform() const { return _platform; }
    const std::optional<Book>& book() const { return _book; }
    const std::optional<Asset>& account() const { return _account; }
    bool isUploading() const { return _uploading; }

    // The file name sent with a hand-in: what follows the last "/".
    static QString fileNameOf(const QString& path);
    // The account sub-type a source links to; nothing for other sources.
    static std::optional<qint64> linkedSubType(const std::optional<ImportPlatform>& platform);

    // A new file clears the source; a new source clears the linked account.
    void setFile(const QString& path);
    void setPlatform(const ImportPlatform& platform);
    void setBook(const Book& book);
    void setAccount(const Asset& account);

    // The file row: the platform's file chooser for csv, xlsx and xls files.
    void chooseFile();
    // The start button: upload, hand-in, preview.
    void uploadFile();

private:
    static QCoro::Task<> _run(QPointer<ImportPage> self, QString uid, QString path);
    void _onImportFailed();
    void _showRepeatTips();
    void _onSubmitted(const ImportPack& pack);

    bool _enableAssetEntry() const;
    void _rebuildOptions();
    void _chooseSource();
    void _chooseBook();
    void _loadBindAccount();
    void _openGuide();
    void _openRecords();

    std::optional<QString> _file;
    std::optional<ImportPlatform> _platform;
    std::optional<Asset> _account;
    std::optional<Book> _book;
    bool _uploading = false;
    bool _accountsEnabled = false;
    int _bookCount = -1;

    QVBoxLayout* _options = nullptr;
    ProcessButton* _startButton = nullptr;
};
