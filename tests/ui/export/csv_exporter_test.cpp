#include "support/TestSupport.h"
#include "ui/export/IExporter.h"
#include "ui/export/export_factory.h"
#include "ui/export/export_file_name.h"
#include "core/HostConfig.h"
#include "bean/filter/BookFilter.h"
#include "bean/filter/DateFilter.h"
#include "core/network/parser/BillListParser.h"
#include "database/BillDao.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>

namespace {

// The file bytes for an empty list: the byte-order mark and the title row.
const QByteArray kEmptyFile = QByteArrayLiteral(
    "\xEF\xBB\xBF"
    "DataId,\xE6\x97\xB6\xE9\x97\xB4,\xE5\x88\x86\xE7\xB1\xBB,\xE7\xB1\xBB\xE5\x9E\x8B,\xE9\x87\x91\xE9\xA2\x9D,"
    "\xE5\xB8\x81\xE7\xA7\x8D,\xE8\xB4\xA6\xE6\x88\xB7" "1,\xE8\xB4\xA6\xE6\x88\xB7" "2,\xE5\xA4\x87\xE6\xB3\xA8,"
    "\xE5\xB7\xB2\xE6\x8A\xA5\xE9\x94\x80,\xE6\x89\x8B\xE7\xBB\xAD\xE8\xB4\xB9,\xE4\xBC\x98\xE6\x83\xA0\xE5\x88\xB8,"
    "\xE8\xAE\xB0\xE8\xB4\xA6\xE8\x80\x85,\xE8\xB4\xA6\xE5\x8D\x95\xE6\xA0\x87\xE8\xAE\xB0,"
    "\xE8\xB4\xA6\xE5\x8D\x95\xE5\x9B\xBE\xE7\x89\x87");

// The rows after the title row, as the file must hold them; {HOST} stands
// for the configured bill-image host.
const char* const kGoldenRows =
    "\r\n"
    "vl101,2024-03-09 18:05:07,餐饮,支出,12.0,CNY,现金,,\"午饭, 和\"\"老王\"\"\",,2.0,,小明,,"
    "\r\n"
    "vl102,2024-03-09 18:05:07,其它,转账,0.01,CNY,招行,支付宝,\"line1\nline2\",,,3.5,,不计收支&预算,"
    "\"{HOST}a.jpg!webporigin,https://img.example.org/b.png\""
    "\r\n"
    "vl103,2024-03-09 18:05:07,其它,报销,99.5,USD,,,'=1+2,是,,,,不计收支,{HOST}c.jpg!webporigin"
    "\r\n"
    "vl104,2024-03-09 18:05:07,'-杂项,报销,123456789.12,'=1+2,'@acct,,\"'+a,b\",,,,'=HYPERLINK(1),不计预算,"
    "\r\n"
    "vl105,2024-03-09 18:05:07,工资,其它,-5.0,CNY,,,\"'\r\",,,,,,";

constexpr qint64 kTime = 1709978707;  // 2024-03-09 18:05:07 in Shanghai

Bill makeBill(qint64 id, qint64 type, double money) {
    Bill b;
    b.id = id;
    b.type = type;
    b.money = money;
    b.time = kTime;
    return b;
}

QList<Bill> goldenBills() {
    Bill a = makeBill(101, Bill::TYPE_SPEND, 12);
    a.category = Category(QStringLiteral("餐饮"), 0);
    a.fromact = QStringLiteral("现金");
    a.remark = QStringLiteral("午饭, 和\"老王\"");
    a.userName = QStringLiteral("小明");
    a.setFeeOrCoupon(2);

    // A transfer shows its type, never its category.
    Bill b = makeBill(102, Bill::TYPE_TRANSFER, 0.01);
    b.fromact = QStringLiteral("招行");
    b.targetact = QStringLiteral("支付宝");
    b.remark = QStringLiteral("line1\nline2");
    b.setFeeOrCoupon(-3.5);
    b.setFlag(BillExtra::FLAG_NOT_COUNT | BillExtra::FLAG_NOT_BUDGET);
    b.images = QStringList{QStringLiteral("a.jpg"), QStringLiteral("https://img.example.org/b.png")};

    Bill c = makeBill(103, Bill::TYPE_BAOXIAO, 99.5);
    c.remark = QStringLiteral("=1+2");
    c.markBaoxiao(nullptr, std::nullopt, std::nullopt);
    c.setFlag(BillExtra::FLAG_NOT_COUNT);
    CurrencyExtra usd;
    usd.ss = QStringLiteral("USD");
    c.extra->curr = usd;
    c.images = QStringList{QStringLiteral("c.jpg")};

    // Not reimbursed yet; every text cell starts like a formula.
    Bill d = makeBill(104, Bill::TYPE_BAOXIAO, 123456789.12);
    d.category = Category(QStringLiteral("-杂项"), 0);
    d.fromact = QStringLiteral("@acct");
    d.remark = QStringLiteral("+a,b");
    d.userName = QStringLiteral("=HYPERLINK(1)");
    d.setFlag(BillExtra::FLAG_NOT_BUDGET);
    d.setFeeOrCoupon(0);
    CurrencyExtra formula;
    formula.ss = QStringLiteral("=1+2");
    d.extra->curr = formula;

    Bill e = makeBill(105, Bill::TYPE_REFUND, -5);
    e.category = Category(QStringLiteral("工资"), 1);
    e.remark = QStringLiteral("\r");
    return {a, b, c, d, e};
}

// The golden bills as stored ones: a minute apart, newest first, their
// categories stored with them, two in the shared book 42.
QList<Bill> storedGoldenBills() {
    QList<Bill> bills = goldenBills();
    for (qsizetype i = 0; i < bills.size(); ++i) {
        Bill& b = bills[i];
        b.time = kTime - 60 * i;
        b.status = Bill::STATUS_SYNCED;
        b.bookId = i >= 3 ? 42 : -1;
        b.userid = QString();
        if (b.category) {
            b.category->id = 500 + i;
            b.category->bookId = b.bookId;
            b.cateid = b.category->id;
        }
    }
    return bills;
}

QList<Bill> manyBills(int n) {
    QList<Bill> bills;
    for (int i = 0; i < n; ++i) {
        Bill b = makeBill(1000 + i, i % 3, i / 7.0);
        b.time = kTime - 3600 * i;
        b.remark = i % 2 ? QStringLiteral("晚饭, \"%1\"").arg(i) : QStringLiteral("=%1").arg(i);
        bills << b;
    }
    return bills;
}

class CsvExporterTest : public AppTestBase {
protected:
    void SetUp() override {
        AppTestBase::SetUp();
        _zone = std::make_unique<ScopedTimeZone>("Asia/Shanghai");
    }
    void TearDown() override {
        _zone.reset();
        AppTestBase::TearDown();
    }
    QString downloads() const { return dataDir() + QStringLiteral("/downloads"); }

    static QByteArray readAll(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    std::unique_ptr<ScopedTimeZone> _zone;
};

TEST_F(CsvExporterTest, EmptyListWritesMarkAndTitleRowOnly) {
    QDir().mkpath(downloads());
    const QString path = downloads() + QStringLiteral("/empty.csv");
    auto exporter = ExportFactory::getExporter(path);
    ASSERT_TRUE(exporter->startExport({}));
    EXPECT_EQ(readAll(path), kEmptyFile);
}

TEST_F(CsvExporterTest, RowsMatchTheGoldenFileByteForByte) {
    QDir().mkpath(downloads());
    const QString path = downloads() + QStringLiteral("/rows.csv");
    ASSERT_TRUE(ExportFactory::getExporter(path)->startExport(goldenBills()));
    QByteArray expected = kEmptyFile + QByteArray(kGoldenRows);
    expected.replace("{HOST}", HostConfig::getImageHost().toUtf8());
    const QByteArray written = readAll(path);
    EXPECT_EQ(written, expected);
    EXPECT_FALSE(written.endsWith("\r\n"));
    // The cells handed out one by one are guarded the same way.
    const QStringList cells = CsvExporter::parseData(goldenBills().at(3));
    EXPECT_EQ(cells.mid(2, 7), (QStringList{"'-杂项", "报销", "123456789.12", "'=1+2", "'@acct", "", "'+a,b"}));
    EXPECT_EQ(cells.at(12), QStringLiteral("'=HYPERLINK(1)"));
}

TEST_F(CsvExporterTest, AFileWrittenInBlocksHoldsTheWholeTextOnce) {
    QDir().mkpath(downloads());
    // Several hundred kilobytes: the file is written in more than one block.
    const QList<Bill> bills = manyBills(6000);
    const QByteArray whole = CsvExporter::buildFile(bills);
    ASSERT_GT(whole.size(), 300 * 1024);
    const QString path = downloads() + QStringLiteral("/many.csv");
    ASSERT_TRUE(ExportFactory::getExporter(path)->startExport(bills));
    EXPECT_EQ(readAll(path), whole);
    EXPECT_EQ(whole.count("\r\n"), bills.size());
}

TEST_F(CsvExporterTest, BillsReadBackFromTheLedgerKeepTheirCells) {
    QDir().mkpath(downloads());
    const QList<Bill> stored = storedGoldenBills();
    ASSERT_TRUE(BillDao().saveAll(stored));

    BookFilter books(Book(-1, QString()));
    books.addBook(Book(42, QString()));
    const QList<Bill> listed = BillDao().listByTime(QString(), books, DateFilter(), std::nullopt);
    ASSERT_EQ(listed.size(), stored.size());
    const QString path = downloads() + QStringLiteral("/list.csv");
    ASSERT_TRUE(ExportFactory::getExporter(path)->startExport(listed));
    const QByteArray bytes = readAll(path);
    // The stored golden bills read back as the golden rows (their times
    // aside): quoting, fee, coupon, flags, pictures and currency survive.
    EXPECT_TRUE(bytes.contains("餐饮,支出,12.0,CNY,现金,,\"午饭, 和\"\"老王\"\"\",,2.0,,小明,,"));
    EXPECT_TRUE(bytes.contains(",99.5,USD,,,'=1+2,"));
    EXPECT_TRUE(bytes.contains(",\"line1\nline2\",,,3.5,,"));
}

// Bills as the export pages bring them: the golden bills across the private
// default book and the shared book 42, with bills that carry a whole
// currency record, refunds (several, and one), a refund bill and a category
// id whose category the server did not send.
QList<Bill> pageBills() {
    QList<Bill> bills = storedGoldenBills();
    const auto stored = [&bills](qint64 id, qint64 book, qint64 type, double money, qint64 minutesBefore) -> Bill& {
        Bill b = makeBill(id, type, money);
        b.time = kTime - 60 * minutesBefore;
        b.status = Bill::STATUS_SYNCED;
        b.bookId = book;
        bills << b;
        return bills.last();
    };
    Bill& converted = stored(201, 42, Bill::TYPE_SPEND, 10, 2);
    CurrencyExtra curr;
    curr.ss = QStringLiteral("USD");
    curr.sv = 10;
    curr.ts = QStringLiteral("USD");
    curr.tv = 10;
    curr.bs = QStringLiteral("CNY");
    curr.bv = 72.5;
    converted.setCurrencyExtra(curr);
    converted.remark = QStringLiteral("dinner, \"abroad\"");
    Bill& refunded = stored(202, -1, Bill::TYPE_SPEND, 80, 1);
    refunded.setFeeOrCoupon(1.5);
    refunded.extra->refundMap = BillExtra::RefundMap{{203, 20.0}, {204, 5.25}};
    Bill& refund = stored(203, -1, Bill::TYPE_REFUND, 20, 0);
    refund.extra.emplace().refundsid = 202;
    Bill& once = stored(205, 42, Bill::TYPE_SPEND, 9, 7);
    once.extra.emplace().refundid = 206;
    once.extra->refundv = 3;
    Bill& lost = stored(207, 42, Bill::TYPE_INCOME, 300, 8);
    lost.cateid = 999;  // no category came with it
    return bills;
}

// The export screen's road: each page's answer read by the request layer's
// bill list reader, its bills turned into rows as the page arrives, the
// rows written. The file is the one the list of the bills makes, and the
// records the pages carry keep their cells.
TEST_F(CsvExporterTest, BillsReadFromTheExportPagesWriteTheListsFile) {
    QDir().mkpath(downloads());
    const QList<Bill> bills = pageBills();
    CsvRows rows;
    for (qsizetype at = 0; at < bills.size(); at += 4) {
        Json list = Json::array();
        for (const Bill& b : bills.mid(at, 4)) list.push_back(b.toJson());
        const auto page = BillListParser().parseFromJson(Json{{"list", list}, {"hasmore", 1}});
        ASSERT_TRUE(page.has_value());
        for (const Bill& b : *page) rows.add(b);
    }
    const QString fromList = downloads() + QStringLiteral("/list.csv");
    const QString fromPages = downloads() + QStringLiteral("/pages.csv");
    ASSERT_TRUE(ExportFactory::getExporter(fromList)->startExport(bills));
    ASSERT_TRUE(ExportFactory::getExporter(fromPages)->exportRows(rows));
    const QByteArray bytes = readAll(fromList);
    EXPECT_EQ(readAll(fromPages), bytes);
    EXPECT_EQ(bytes.count("\r\n"), bills.size());
    EXPECT_TRUE(bytes.contains("vl201,2024-03-09 18:03:07,其它,支出,10.0,USD,,,\"dinner, \"\"abroad\"\"\","));
    EXPECT_TRUE(bytes.contains("vl202,2024-03-09 18:04:07,其它,支出,80.0,CNY,,,,,1.5,,,,"));
    EXPECT_TRUE(bytes.contains("vl207,2024-03-09 17:57:07,其它,收入,300.0,CNY,"));
    EXPECT_TRUE(bytes.contains(",99.5,USD,,,'=1+2,是,"));
}

// The export screen turns each page into rows as it arrives: the rows,
// written, are the file of the list of the same bills, also when they fill
// several blocks.
TEST_F(CsvExporterTest, RowsMadePageByPageWriteTheListsFile) {
    QDir().mkpath(downloads());
    for (const QList<Bill>& bills : {goldenBills(), manyBills(6000)}) {
        const QString listPath = downloads() + QStringLiteral("/list.csv");
        const QString rowsPath = downloads() + QStringLiteral("/rows.csv");
        ASSERT_TRUE(ExportFactory::getExporter(listPath)->startExport(bills));
        CsvRows rows;
        for (qsizetype at = 0; at < bills.size(); at += 500) {
            const QList<Bill> page = bills.mid(at, 500);
            for (const Bill& b : page) rows.add(b);
        }
        ASSERT_TRUE(ExportFactory::getExporter(rowsPath)->exportRows(rows));
        const QByteArray expected = readAll(listPath);
        EXPECT_EQ(readAll(rowsPath), expected) << bills.size();
        EXPECT_EQ(expected.count("\r\n"), bills.size());
        QFile::remove(listPath);
        QFile::remove(rowsPath);
    }
    // An empty export is the title row alone.
    CsvRows none;
    const QString path = downloads() + QStringLiteral("/none.csv");
    ASSERT_TRUE(ExportFactory::getExporter(path)->exportRows(none));
    EXPECT_EQ(readAll(path), kEmptyFile);
}

// Content that cannot be completed (a write refused half-way, a producer
// that gives up after some blocks) leaves no file behind.
TEST_F(CsvExporterTest, ContentThatIsNotCompleteLeavesNoFile) {
    QDir().mkpath(downloads());
    const QString path = downloads() + QStringLiteral("/failed.csv");
    const QByteArray block = CsvExporter::buildFile(manyBills(6000));
    EXPECT_FALSE(ExportFactory::getExporter(path)->save2File([&block](const BaseExporter::BlockWrite& write) {
        return write(block) && write(block) && false;
    }));
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_TRUE(QDir(downloads()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

TEST_F(CsvExporterTest, NumberTextIsShortestWithOneFractionDigitAtLeast) {
    const std::vector<std::pair<double, const char*>> cases = {
        {12, "12.0"},       {12.5, "12.5"},     {0.01, "0.01"},           {0, "0.0"},
        {-1, "-1.0"},       {0.1 + 0.2, "0.30000000000000004"},         {100000, "100000.0"},
        {1e20, "100000000000000000000.0"},      {1e21, "1e+21"},          {1.5e-7, "1.5e-7"},
        {0.000001, "0.000001"}, {-2.5e22, "-2.5e+22"},
    };
    for (const auto& [value, text] : cases) EXPECT_EQ(CsvExporter::numberText(value), QString::fromLatin1(text)) << value;
}

TEST_F(CsvExporterTest, FlagTextAndImageAddresses) {
    EXPECT_EQ(CsvExporter::parseBillFlag(std::nullopt), QString());
    BillExtra extra;
    EXPECT_EQ(CsvExporter::parseBillFlag(extra), QString());
    EXPECT_EQ(CsvExporter::parseRealImageUrls(std::nullopt), QString());
    EXPECT_EQ(CsvExporter::parseRealImageUrls(QStringList{}), QString());
    EXPECT_EQ(CsvExporter::parseRealImageUrls(QStringList{QStringLiteral("http://x/y.png")}),
              QStringLiteral("http://x/y.png"));
}

TEST_F(CsvExporterTest, AnExistingFileIsNeverReplaced) {
    QDir().mkpath(downloads());
    const QString path = downloads() + QStringLiteral("/taken.csv");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("earlier export");
    }
    EXPECT_FALSE(ExportFactory::getExporter(path)->startExport(goldenBills()));
    EXPECT_EQ(readAll(path), QByteArray("earlier export"));
}

// Downloads is a shared place: a link planted under the next export name
// (also one leading nowhere) is never written through, a file that appears
// under the name while the export writes is never replaced, and the file
// the export makes is its owner's only.
TEST_F(CsvExporterTest, TheFileIsMadeExclusivelyAndForItsOwnerOnly) {
    ASSERT_TRUE(QDir().mkpath(downloads()));
    const QString outside = dataDir() + QStringLiteral("/outside.csv");
    const QString link = downloads() + QStringLiteral("/linked.csv");
    ASSERT_TRUE(QFile::link(outside, link));
    auto exporter = ExportFactory::getExporter(link);
    EXPECT_FALSE(exporter->startExport(goldenBills()));
    EXPECT_TRUE(exporter->nameWasTaken());
    EXPECT_FALSE(QFileInfo::exists(outside));
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    // The name after the link is the next one.
    const auto next = export_file::freshExportPath(downloads(), kTime);
    ASSERT_TRUE(QFile::link(outside, *next));
    EXPECT_EQ(QFileInfo(*export_file::freshExportPath(downloads(), kTime)).fileName(),
              QStringLiteral("Vel_Mora_2024-03-09-18-05 (2).csv"));

    // Someone else's file appears under the name in the middle of the write.
    const QString raced = downloads() + QStringLiteral("/raced.csv");
    bool theirsMade = false;
    auto writer = ExportFactory::getExporter(raced);
    const QByteArray rows = CsvExporter::buildFile(manyBills(3000));
    const bool ours = writer->save2File([&](const BaseExporter::BlockWrite& write) {
        const bool first = write(QByteArrayView(rows).first(rows.size() / 2));
        QFile theirs(raced);
        theirsMade = theirs.open(QIODevice::WriteOnly | QIODevice::NewOnly) && theirs.write("theirs") == 6;
        return first && write(QByteArrayView(rows).sliced(rows.size() / 2));
    });
    if (theirsMade) {
        EXPECT_EQ(readAll(raced), QByteArray("theirs"));
    } else {
        EXPECT_TRUE(ours);
        EXPECT_TRUE(readAll(raced).startsWith("\xEF\xBB\xBF"));
    }
    EXPECT_FALSE(theirsMade) << "the name was not the export's while it wrote";

    const QString plain = downloads() + QStringLiteral("/plain.csv");
    ASSERT_TRUE(ExportFactory::getExporter(plain)->startExport(goldenBills()));
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(plain).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(CsvExporterTest, AFailedWriteLeavesNoFile) {
    const QString path = downloads() + QStringLiteral("/missing/folder/x.csv");
    EXPECT_FALSE(ExportFactory::getExporter(path)->startExport(goldenBills()));
    EXPECT_FALSE(QFileInfo::exists(path));
}

TEST_F(CsvExporterTest, FileNameTakesTheMinuteAndACounterWhenTaken) {
    EXPECT_FALSE(export_file::freshExportPath(std::nullopt, kTime));
    EXPECT_FALSE(export_file::freshExportPath(QString(), kTime));

    const auto first = export_file::freshExportPath(downloads(), kTime);
    ASSERT_TRUE(first);
    EXPECT_EQ(QFileInfo(*first).fileName(), QStringLiteral("Vel_Mora_2024-03-09-18-05.csv"));
    ASSERT_TRUE(ExportFactory::getExporter(*first)->startExport({}));
    const QByteArray firstBytes = readAll(*first);

    const auto second = export_file::freshExportPath(downloads(), kTime + 30);
    ASSERT_TRUE(second);
    EXPECT_EQ(QFileInfo(*second).fileName(), QStringLiteral("Vel_Mora_2024-03-09-18-05 (2).csv"));
    ASSERT_TRUE(ExportFactory::getExporter(*second)->startExport(goldenBills()));
    EXPECT_EQ(readAll(*first), firstBytes);

    EXPECT_EQ(QFileInfo(*export_file::freshExportPath(downloads(), kTime)).fileName(),
              QStringLiteral("Vel_Mora_2024-03-09-18-05 (3).csv"));
}

}  // namespace
