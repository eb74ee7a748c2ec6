#pragma once

#include "bean/Asset.h"
#include "bean/Bill.h"
#include "bean/Book.h"
#include "bean/Category.h"
#include "bean/CurrencyValues.h"
#include "account/SignInScope.h"
#include "ui/base/BasePage.h"
#include "ui/bill/category/ChooseCategoryState.h"
#include "utils/VNotifier.h"
#include "utils/upload/FileItem.h"

#include <QCoroTask>
#include <QDateTime>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <optional>

class AbsBillChip;
class CalculatePanel;
class ImagePanelWidget;
class TransferPage;
class QScrollArea;
class QVariantAnimation;
class SubmitTransFeeLayout;
class ChooseCategoryPage;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QStackedWidget;
class QTabBar;
class SubmitBillAddCateAction;
class SubmitBillPage;
namespace bill_save {
struct SaveInput;
struct SaveResult;
}

// What the entry screen opens of other areas.
struct SubmitBillRoutes {
    // The book chooser ("选择账本", visible books, the current one marked):
    // it closes itself on a choice and hands the book over.
    using OnBook = std::function<void(const Book& book)>;
    std::function<void(SubmitBillPage* page, qint64 currentBookId, OnBook onChosen)> chooseBook;

    static SubmitBillRoutes& instance();
    static SubmitBillRoutes defaults();
};

// One value of the entry screen that its parts watch; every write tells the
// listeners (records such as books and accounts have no equality of their
// own, and a rewrite of the same value is rare enough).
template <typename T>
class SubmitHolder : public ChangeNotifier {
public:
    explicit SubmitHolder(T value) : _value(std::move(value)) {}
    const T& value() const { return _value; }
    void set(T value, bool notify = true) {
        _value = std::move(value);
        if (notify) notifyListeners();
    }

private:
    T _value;
};

// How the entry screen is opened.
struct SubmitBillParams {
    // 0 spending, 1 income, 2 transfer; an edited bill's own type wins.
    int initType = 0;
    std::optional<Bill> editBill;
    // Preset time of a new bill; now when none.
    std::optional<QDateTime> billTime;
    // Account preset for a new spending, income or reimbursable bill.
    std::optional<qint64> initAssetId;
    // "To" account preset for a new transfer.
    std::optional<qint64> transferInAssetId;
};

// The screen on which spending, income and transfer bills are typed in or
// edited: type tabs (or the edit title), the body of the tab, the remark and
// amount row, the option chips and the keypad. Its holders live as long as
// the screen and start afresh each time it opens.
class SubmitBillPage : public BasePage {
    Q_OBJECT
public:
    explicit SubmitBillPage(SubmitBillParams params, QWidget* parent = nullptr);
    ~SubmitBillPage() override;

    // Pushes the screen and returns at once.
    static void open(QWidget* from, SubmitBillParams params = {});
    static void openForEdit(QWidget* from, const Bill& bill);

    // The screen-wide holders.
    SubmitHolder<int> billTypeProvider{0};
    SubmitHolder<Book> selectBookProvider;
    SubmitHolder<std::optional<Asset>> outAssetProvider{std::nullopt};
    SubmitHolder<std::optional<Asset>> inAssetProvider{std::nullopt};
    SubmitHolder<QString> moneyProvider{QStringLiteral("0")};
    SubmitHolder<bool> feeCheckProvider{false};
    SubmitHolder<QString> feeValueProvider{QStringLiteral("0")};
    SubmitHolder<bool> couponCheckProvider{false};
    SubmitHolder<QString> couponValueProvider{QStringLiteral("0")};
    ChooseCategoryProvider chooseCategoryProvider;
    SubmitHolder<QDateTime> dateNotifier{QDateTime()};
    SubmitHolder<int> billFlagNotifier{0};
    // The transfer pays off a credit card (an edited repayment starts on).
    SubmitHolder<bool> creditHuankuanNotifier{false};
    // Converted amounts of a bill in another currency.
    SubmitHolder<std::optional<CurrencyValues>> currencyValueProvider{std::nullopt};
    // The image panel covers the keypad.
    SubmitHolder<bool> imageCheckNotifier{false};

    const QStringList& tabs() const { return _tabs; }
    int currentTab() const;
    bool isEditing() const { return _editBill.has_value(); }
    const std::optional<Bill>& editBill() const { return _editBill; }
    const std::optional<Asset>& initAsset() const { return _initAsset; }
    bool assetChosen() const { return _assetChosen; }
    // A logged-in user with the account module on.
    bool showAsset() const;
    CalculatePanel* calculatePanel() const { return _panel; }
    // The category grid of the type shown, when there is one.
    ChooseCategoryPage* categoryPage(int cateType) const;
    // The value of the amount text as the keypad reads it.
    double getTotalMoney() const;

    // The chip row's scroller (tests read its offset).
    QScrollArea* chipsScroll() const { return _chipsScroll; }
    bool billFlagOpen() const { return _billFlagOpen; }
    TransferPage* transferPage() const { return _transferPage; }
    // The image panel while it is open.
    ImagePanelWidget* imagePanel() const;
    // The images as taken over at the panel's last close.
    const std::vector<FileItemPtr>& images() const { return _images; }

    // Tab i chosen by the user (or a test).
    void selectTab(int index);
    // The account chosen by the user, or at start (isInit).
    void onSetAsset(const std::optional<Asset>& asset, bool isInit = false);

signals:
    // The keypad's save (again false) or "again" key, with the amount.
    void saveRequested(bool again, double value);
    // A lookup started by the screen (initial account, book, account by
    // category) has applied its answer.
    void lookupFinished();

protected:
    void onStart() override;
    void onEnd() override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void _build();
    QWidget* _buildTopBar();
    QWidget* _buildPage(int index);
    QWidget* _buildMoneyWrapperLayout();
    void _setupTabsAndPages();
    void _loadInitBook();
    void _onConfigOpenAsset();
    void _loadInitAsset(qint64 assetId);
    void _loadAssetByChooseCategory(const std::optional<Category>& category);
    void _onPageChange(int index);
    void _onBillTypeChanged(int type);
    void _onValueChanged(double value, const QString& text);
    void _updateCalculateValue(const QString& text);
    void _onSetCurrency(const CurrencyValues& values);
    void _showChooseAssetSheet();
    void _onSave(bool again, double value);
    static QCoro::Task<> _saveWhenWritable(QPointer<SubmitBillPage> self, bill_save::SaveInput in, bool again);
    void _showSaveResult(const bill_save::SaveResult& result, bool again);
    bill_save::SaveInput _saveInput();
    void _afterSaveBill(bool again, const Bill& bill);
    void _resetAllState();
    void _onClick();
    void _hideSoftKeyboard();
    // Whether the key is the keypad's: everything but a key the remark
    // takes, and Enter on a control the keyboard reached (a tab, a
    // category, a chip), which presses that control.
    bool _keyForKeypad(const QKeyEvent* e) const;
    void _refreshAmountText();
    void _startValues();
    // What a save would keep, as one text the leave guard compares.
    QString _leaveValues();

    // The option chips and what they open.
    QWidget* _buildChipRow();
    void buildItemsLayout();
    void _switchTransfee();
    void _switchCoupon();
    void _closeFee();
    void _closeCoupon();
    void _hideTransfeeLayout();
    void _onTransFeeHidden();
    void _onBaoxiaoChanged(bool on);
    void _openBillFlagDialog();
    void _showDatePicker();
    void _onBillTimeChosen(const QDateTime& chosen);
    void _processBillTime(const QDateTime& chosen, quint64 revision);
    void _scrollChipsLayout(QWidget* chip, bool opening);
    void _switchImage();
    void _hideImagePanel();
    std::vector<FileItemPtr> getImages() const;
    void _showImagePanel(bool open);
    void _refreshImageChip();

    std::optional<Bill> _editBill;
    int _initType;
    std::optional<qint64> _initAssetId;
    std::optional<qint64> _transferInAssetId;
    QDateTime _billTime;
    qint64 _bookId;
    std::optional<Asset> _initAsset;
    bool _assetChosen = false;
    QStringList _tabs;
    int _startTab = 0;
    double _startMoney = 0;
    double _startFee = 0;
    bool _assetOpen = false;
    bool _imageOpen = false;
    bool _timeOpen = false;
    bool _billFlagOpen = true;
    bool _couponOpen = true;
    // A save is running: further save requests are dropped.
    bool _saving = false;
    // The sign-in whose book, accounts and pictures the screen holds.
    SignInScope _signIn;
    std::vector<FileItemPtr> _images;

    QTabBar* _tabBar = nullptr;
    QStackedWidget* _pages = nullptr;
    QLineEdit* _remark = nullptr;
    QLabel* _amount = nullptr;
    QStackedWidget* _moneyStack = nullptr;
    SubmitTransFeeLayout* _transFeeLayout = nullptr;
    QScrollArea* _chipsScroll = nullptr;
    QWidget* _chipsContent = nullptr;
    QVariantAnimation* _chipsAnimation = nullptr;
    QPointer<AbsBillChip> _timeChip;
    QPointer<AbsBillChip> _imageChipKey;
    QPointer<AbsBillChip> _feeChipKey;
    QPointer<AbsBillChip> _couponChipKey;
    QPointer<AbsBillChip> _flagChipKey;
    // Counts the bill time's changes: a past-day lookup applies its answer
    // only when nothing chose another time meanwhile.
    quint64 _dateRevision = 0;
    ChangeNotifier::Listener _dateListener;
    CalculatePanel* _panel = nullptr;
    // The keypad, or the image panel in its place.
    QStackedWidget* _bottomStack = nullptr;
    QPointer<ImagePanelWidget> _imagePanel;
    TransferPage* _transferPage = nullptr;
    SubmitBillAddCateAction* _addCate = nullptr;
    std::vector<ChooseCategoryPage*> _categoryPages;
    ChangeNotifier::Listener _bookListener;
    ChangeNotifier::Listener _moneyListener;
    ChangeNotifier::Listener _imageListener;
};
