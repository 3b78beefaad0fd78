#include "WNQtPrintUtils.h"

#include "JXBoxDriver.h"
#include "JXTestApp.h"

#include <QFile>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPaintEngine>
#include <QPainter>
#include <QPrintEngine>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

constexpr double kPointsPerCm = 72.0 / 2.54;
constexpr double kMarginCm = 2.0;
// Glyph boxes and rounding to device pixels move a text edge by a fraction of a millimetre.
constexpr double kToleranceCm = 0.1;

struct PdfWord
{
    QString text;
    double xMin;
    double yMin;
    double xMax;
    double yMax;
};

struct PdfPage
{
    double width = 0;
    double height = 0;
    std::vector<PdfWord> words;
};

// The words of every page, in points from the top-left corner, as poppler's pdftotext reads them
// from the file. False with the reason when it cannot run here.
bool ReadPdfWords(const QString& path, std::vector<PdfPage>& pages, QString& why)
{
    pages.clear();
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (tool.isEmpty()) {
        why = QStringLiteral("pdftotext (poppler-utils) is not installed");
        return false;
    }
    QProcess process;
    process.start(tool, {QStringLiteral("-bbox"), path, QStringLiteral("-")});
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished(5000);
        why = QStringLiteral("pdftotext did not finish");
        return false;
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        why = QStringLiteral("pdftotext failed: ") + QString::fromLocal8Bit(process.readAllStandardError());
        return false;
    }
    QXmlStreamReader xml(process.readAllStandardOutput());
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QXmlStreamAttributes a = xml.attributes();
        if (xml.name() == QLatin1String("page")) {
            pages.emplace_back();
            pages.back().width = a.value(QLatin1String("width")).toDouble();
            pages.back().height = a.value(QLatin1String("height")).toDouble();
        } else if (xml.name() == QLatin1String("word") && !pages.empty()) {
            PdfWord word{QString(), a.value(QLatin1String("xMin")).toDouble(), a.value(QLatin1String("yMin")).toDouble(),
                         a.value(QLatin1String("xMax")).toDouble(), a.value(QLatin1String("yMax")).toDouble()};
            word.text = xml.readElementText();
            pages.back().words.push_back(word);
        }
    }
    if (xml.hasError()) {
        why = QStringLiteral("unreadable pdftotext output: ") + xml.errorString();
        return false;
    }
    return true;
}

// The page number of a page: the lowest word made of digits only (the text body ends above it).
const PdfWord* PageNumberWord(const PdfPage& page)
{
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    const PdfWord* lowest = nullptr;
    for (const PdfWord& word : page.words)
        if (digits.match(word.text).hasMatch() && (!lowest || word.yMin > lowest->yMin))
            lowest = &word;
    return lowest;
}

std::vector<int> PageNumbers(const std::vector<PdfPage>& pages)
{
    std::vector<int> numbers;
    for (const PdfPage& page : pages) {
        const PdfWord* number = PageNumberWord(page);
        numbers.push_back(number ? number->text.toInt() : -1);
    }
    return numbers;
}

// A print engine that says the printer makes the copies itself, as a print queue may, and leaves
// everything else to a PDF printer's own engine.
class CopiesMakingEngine : public QPrintEngine
{
public:
    explicit CopiesMakingEngine(QPrintEngine* pdf) : m_pdf(pdf) {}
    void setProperty(PrintEnginePropertyKey key, const QVariant& value) override { m_pdf->setProperty(key, value); }
    QVariant property(PrintEnginePropertyKey key) const override
    {
        return key == PPK_SupportsMultipleCopies ? QVariant(true) : m_pdf->property(key);
    }
    bool newPage() override { return m_pdf->newPage(); }
    bool abort() override { return m_pdf->abort(); }
    int metric(QPaintDevice::PaintDeviceMetric metric) const override { return m_pdf->metric(metric); }
    QPrinter::PrinterState printerState() const override { return m_pdf->printerState(); }

private:
    QPrintEngine* m_pdf;
};

// Writes a PDF through the engines of an inner PDF printer, behind the engine above.
class CopiesMakingPrinter : public QPrinter
{
public:
    explicit CopiesMakingPrinter(const QString& file) : m_pdf(QPrinter::HighResolution), m_engine(nullptr)
    {
        m_pdf.setOutputFormat(QPrinter::PdfFormat);
        m_pdf.setOutputFileName(file);
        m_engine.reset(new CopiesMakingEngine(m_pdf.printEngine()));
        setEngines(m_engine.get(), m_pdf.paintEngine());
    }

private:
    QPrinter m_pdf;
    std::unique_ptr<CopiesMakingEngine> m_engine;
};

// Pages of a PDF that Qt wrote: its page objects.
int PdfPageCount(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray bytes = file.readAll();
    // The QByteArray overload would stop at the first NUL of the binary streams.
    const QString text = QString::fromLatin1(bytes.constData(), bytes.size());
    static const QRegularExpression page(QStringLiteral("/Type\\s*/Page(?!s)"));
    int count = 0;
    for (auto it = page.globalMatch(text); it.hasNext();) {
        it.next();
        ++count;
    }
    return count;
}

class PrintUtilsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        JXTest::EnsureGuiApplication();
        ASSERT_TRUE(m_dir.isValid());
    }

    // A PDF printer at a low resolution, writing to a new file of the temporary folder.
    std::unique_ptr<QPrinter> PdfPrinter(const char* name)
    {
        std::unique_ptr<QPrinter> printer(new QPrinter(QPrinter::ScreenResolution));
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setResolution(72);
        printer->setOutputFileName(m_dir.filePath(QString::fromLatin1(name)));
        return printer;
    }

    // A4 on the whole sheet at the given resolution, as the print dialog hands it over.
    static void SetUpForText(QPrinter& printer, int dpi)
    {
        printer.setResolution(dpi);
        printer.setPageSize(QPageSize(QPageSize::A4));
        printer.setFullPage(true);
    }

    std::unique_ptr<QPrinter> TextPrinter(const QString& name, int dpi)
    {
        std::unique_ptr<QPrinter> printer(new QPrinter(QPrinter::HighResolution));
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(m_dir.filePath(name));
        SetUpForText(*printer, dpi);
        return printer;
    }

    QString PathOf(const char* name) const { return m_dir.filePath(QString::fromLatin1(name)); }

    // A text of several pages when laid out for A4, opened by a paragraph that wraps.
    static void FillDocument(QTextDocument& document)
    {
        QString html = QStringLiteral("<p>");
        for (int i = 0; i < 40; ++i)
            html += QStringLiteral("wrapping words ");
        html += QStringLiteral("</p>");
        for (int i = 0; i < 150; ++i)
            html += QStringLiteral("<p>Line %1 of the printed text.</p>").arg(i);
        document.setHtml(html);
    }

    int UnpaginatedPageCount(const char* name)
    {
        QTextDocument document;
        FillDocument(document);
        auto printer = PdfPrinter(name);
        EXPECT_TRUE(WNQt_PrintTextDocument(printer.get(), &document));
        printer.reset();
        return PdfPageCount(PathOf(name));
    }

    // Prints the fixture text on the printer; the file is complete once the printer is gone.
    static QString Print(std::unique_ptr<QPrinter> printer)
    {
        const QString path = printer->outputFileName();
        QTextDocument document;
        FillDocument(document);
        EXPECT_TRUE(WNQt_PrintTextDocument(printer.get(), &document));
        printer.reset();
        return path;
    }

    // Prints the fixture text and reads the pages back from the file.
    static bool PrintAndRead(std::unique_ptr<QPrinter> printer, std::vector<PdfPage>& pages, QString& why)
    {
        return ReadPdfWords(Print(std::move(printer)), pages, why);
    }

    QTemporaryDir m_dir;
};

}  // namespace

TEST_F(PrintUtilsTest, UnpaginatedDocumentPrintsEveryPage)
{
    const int pages = UnpaginatedPageCount("single.pdf");
    ASSERT_GE(pages, 2) << "the fixture needs more than one page";
    EXPECT_GT(QFile(PathOf("single.pdf")).size(), 0);
}

class PrintResolutionTest : public PrintUtilsTest, public ::testing::WithParamInterface<int>
{
};

// The text keeps 2 cm margins, its page count and its page numbers on the page at any resolution.
TEST_P(PrintResolutionTest, MarginsAndPageNumbersStayOnThePage)
{
    const int dpi = GetParam();
    const QString referencePath = Print(TextPrinter(QStringLiteral("ref72.pdf"), 72));
    const QString path = Print(TextPrinter(QStringLiteral("dpi%1.pdf").arg(dpi), dpi));
    const int referenceCount = PdfPageCount(referencePath);
    ASSERT_GE(referenceCount, 2) << "the fixture needs more than one page";
    EXPECT_LE(std::abs(PdfPageCount(path) - referenceCount), 1)
        << PdfPageCount(path) << " pages at " << dpi << " dpi, " << referenceCount << " at 72 dpi";

    std::vector<PdfPage> pages;
    QString why;
    if (!ReadPdfWords(path, pages, why))
        GTEST_SKIP() << why.toStdString();
    ASSERT_FALSE(pages.empty());
    ASSERT_FALSE(pages[0].words.empty());

    const PdfPage& first = pages[0];
    const PdfWord& firstWord = first.words.front();
    EXPECT_EQ(firstWord.text.toStdString(), "wrapping");
    EXPECT_NEAR(firstWord.xMin / kPointsPerCm, kMarginCm, kToleranceCm) << "left margin";
    EXPECT_NEAR(firstWord.yMin / kPointsPerCm, kMarginCm, kToleranceCm) << "top margin";
    double right = 0;
    for (const PdfWord& word : first.words)
        if (word.text == QLatin1String("wrapping") || word.text == QLatin1String("words"))
            right = std::max(right, word.xMax);
    // The wrapping paragraph fills the line up to the right margin, less at most one word.
    EXPECT_LE((first.width - right) / kPointsPerCm, kMarginCm + 2.0) << "right margin";
    EXPECT_GE((first.width - right) / kPointsPerCm, kMarginCm - kToleranceCm) << "right margin";

    for (size_t i = 0; i < pages.size(); ++i) {
        SCOPED_TRACE("page " + std::to_string(i + 1));
        const PdfPage& page = pages[i];
        const PdfWord* number = PageNumberWord(page);
        ASSERT_NE(number, nullptr) << "no page number on the page";
        EXPECT_EQ(number->text.toInt(), static_cast<int>(i + 1));
        EXPECT_GE(number->xMin, 0.0);
        EXPECT_GE(number->yMin, 0.0);
        EXPECT_LE(number->xMax, page.width);
        EXPECT_LE(number->yMax, page.height);
        // Right-aligned at the right margin, in the bottom margin.
        EXPECT_NEAR((page.width - number->xMax) / kPointsPerCm, kMarginCm, kToleranceCm);
        EXPECT_GE((page.height - number->yMin) / kPointsPerCm, 0.0);
        EXPECT_LE((page.height - number->yMin) / kPointsPerCm, kMarginCm);
    }
}

INSTANTIATE_TEST_SUITE_P(Resolutions, PrintResolutionTest, ::testing::Values(72, 300, 600, 1200),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "dpi" + std::to_string(info.param);
                         });

namespace {

struct PageOrderCase
{
    const char* name;
    int copies;
    bool collate;
    QPrinter::PrintRange range;
    int from;
    int to;
    QPrinter::PageOrder order;
    bool printerMakesCopies;
    // The page numbers printed, one per output page, for a document of n pages.
    std::function<std::vector<int>(int n)> expected;
};

void PrintTo(const PageOrderCase& c, std::ostream* out) { *out << c.name; }

std::vector<int> Pages(int from, int to)
{
    std::vector<int> pages;
    for (int page = from; from <= to ? page <= to : page >= to; page += from <= to ? 1 : -1)
        pages.push_back(page);
    return pages;
}

std::vector<int> Repeated(const std::vector<int>& pages, int times)
{
    std::vector<int> out;
    for (int i = 0; i < times; ++i)
        out.insert(out.end(), pages.begin(), pages.end());
    return out;
}

std::vector<int> EachTwice(const std::vector<int>& pages)
{
    std::vector<int> out;
    for (int page : pages)
        out.insert(out.end(), {page, page});
    return out;
}

// Collated copies print each page as many times in a row as there are copies; copies without
// collation print the whole document again.
const PageOrderCase kPageOrders[] = {
    {"uncollated two copies: the document twice", 2, false, QPrinter::AllPages, 0, 0, QPrinter::FirstPageFirst,
     false, [](int n) { return Repeated(Pages(1, n), 2); }},
    {"collated two copies: each page twice", 2, true, QPrinter::AllPages, 0, 0, QPrinter::FirstPageFirst, false,
     [](int n) { return EachTwice(Pages(1, n)); }},
    {"printer makes the copies: uncollated once", 3, false, QPrinter::AllPages, 0, 0, QPrinter::FirstPageFirst,
     true, [](int n) { return Pages(1, n); }},
    {"printer makes the copies: collated once", 3, true, QPrinter::AllPages, 0, 0, QPrinter::FirstPageFirst, true,
     [](int n) { return Pages(1, n); }},
    {"page range", 1, false, QPrinter::PageRange, 1, 1, QPrinter::FirstPageFirst, false,
     [](int) { return Pages(1, 1); }},
    {"all-pages range ignores the set range", 1, false, QPrinter::AllPages, 1, 1, QPrinter::FirstPageFirst, false,
     [](int n) { return Pages(1, n); }},
    {"last page first", 1, false, QPrinter::PageRange, 1, 2, QPrinter::LastPageFirst, false,
     [](int) { return Pages(2, 1); }},
    {"range beyond the document is clamped", 1, false, QPrinter::PageRange, 2, 999, QPrinter::FirstPageFirst,
     false, [](int n) { return Pages(2, n); }},
};

class PrintPageOrderTest : public PrintUtilsTest, public ::testing::WithParamInterface<PageOrderCase>
{
};

}  // namespace

TEST_P(PrintPageOrderTest, PagesComeOutInOrder)
{
    const PageOrderCase& c = GetParam();
    const QString singlePath = Print(TextPrinter(QStringLiteral("one-copy.pdf"), 300));
    const int n = PdfPageCount(singlePath);
    ASSERT_GE(n, 2) << "the fixture needs more than one page";

    const QString path = m_dir.filePath(QStringLiteral("order.pdf"));
    std::unique_ptr<QPrinter> printer;
    if (c.printerMakesCopies) {
        printer.reset(new CopiesMakingPrinter(path));
        SetUpForText(*printer, 300);
        ASSERT_TRUE(printer->supportsMultipleCopies());
    } else {
        printer = TextPrinter(QStringLiteral("order.pdf"), 300);
        ASSERT_FALSE(printer->supportsMultipleCopies()) << "a PDF printer leaves the copies to us";
    }
    printer->setCopyCount(c.copies);
    printer->setCollateCopies(c.collate);
    printer->setFromTo(c.from, c.to);
    printer->setPrintRange(c.range);
    printer->setPageOrder(c.order);
    Print(std::move(printer));

    std::vector<PdfPage> single;
    std::vector<PdfPage> pages;
    QString why;
    if (!ReadPdfWords(singlePath, single, why) || !ReadPdfWords(path, pages, why)) {
        // Without a reader of the text only the number of pages can be checked.
        EXPECT_EQ(PdfPageCount(path), static_cast<int>(c.expected(n).size())) << why.toStdString();
        return;
    }
    ASSERT_EQ(PageNumbers(single), Pages(1, n));
    EXPECT_EQ(PageNumbers(pages), c.expected(n));
}

INSTANTIATE_TEST_SUITE_P(Table, PrintPageOrderTest, ::testing::ValuesIn(kPageOrders),
                         [](const ::testing::TestParamInfo<PageOrderCase>& info) {
                             std::string name = info.param.name;
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             return name;
                         });

TEST_F(PrintUtilsTest, RangeWithoutDocumentPagesPrintsNothingAndEnds)
{
    QTextDocument document;
    document.setPlainText(QStringLiteral("one page"));
    auto printer = PdfPrinter("empty-range.pdf");
    printer->setFromTo(5, 9);
    printer->setPrintRange(QPrinter::PageRange);
    EXPECT_TRUE(WNQt_PrintTextDocument(printer.get(), &document)) << "painting could start";
    printer.reset();
    EXPECT_LE(PdfPageCount(PathOf("empty-range.pdf")), 1);
}

TEST_F(PrintUtilsTest, PaginatedDocumentKeepsItsPages)
{
    QTextDocument document;
    FillDocument(document);
    document.setPageSize(QSizeF(400, 300));
    const int pages = document.pageCount();
    ASSERT_GE(pages, 2);
    auto printer = PdfPrinter("paginated.pdf");
    EXPECT_TRUE(WNQt_PrintTextDocument(printer.get(), &document));
    printer.reset();
    EXPECT_EQ(PdfPageCount(PathOf("paginated.pdf")), pages);
    EXPECT_EQ(document.pageSize(), QSizeF(400, 300)) << "the caller's document is not changed";
}

TEST_F(PrintUtilsTest, TextDocumentFailures)
{
    auto printer = PdfPrinter("unused.pdf");
    EXPECT_FALSE(WNQt_PrintTextDocument(printer.get(), nullptr)) << "no document";
    QTextDocument document;
    document.setPlainText(QStringLiteral("x"));
    EXPECT_FALSE(WNQt_PrintTextDocument(static_cast<QPrinter*>(nullptr), &document));
    auto unwritable = PdfPrinter("no-such-folder/out.pdf");
    EXPECT_FALSE(WNQt_PrintTextDocument(unwritable.get(), &document)) << "a printer that cannot be painted on";
}

TEST_F(PrintUtilsTest, CancelledPrintDialogPrintsNothing)
{
    QTextDocument document;
    document.setPlainText(QStringLiteral("x"));
    JXTest::CJXBoxDriver driver;
    QString className;
    driver.AnswerWith([&](QWidget* modal) {
        className = QString::fromLatin1(modal->metaObject()->className());
        modal->close();
    });
    EXPECT_FALSE(WNQt_PrintTextDocument(nullptr, &document, true));
    EXPECT_EQ(driver.PendingAnswers(), 0);
    EXPECT_FALSE(driver.WatchdogFired());
    EXPECT_TRUE(className.contains(QStringLiteral("PrintDialog"))) << className.toStdString();
}

TEST_F(PrintUtilsTest, IsQRectBlank)
{
    QImage image(20, 20, QImage::Format_ARGB32);
    image.fill(Qt::white);
    image.setPixel(5, 5, qRgb(0, 0, 0));
    for (int x = 10; x < 20; ++x)
        for (int y = 10; y < 20; ++y)
            image.setPixel(x, y, qRgba(0, 0, 0, 0));
    image.setPixel(19, 0, qRgb(255, 255, 254));
    struct Case
    {
        const char* name;
        QRect rect;
        bool blank;
    };
    const Case cases[] = {
        {"one black pixel", QRect(0, 0, 10, 10), false},
        {"black pixel on the edge", QRect(5, 5, 1, 1), false},
        {"white area", QRect(0, 0, 5, 5), true},
        {"fully transparent area", QRect(10, 10, 10, 10), true},
        {"nearly white", QRect(19, 0, 1, 1), false},
        {"no width", QRect(5, 5, 0, 4), true},
        {"outside the image", QRect(30, 30, 5, 5), true},
        {"partly outside, blank inside", QRect(15, 15, 50, 50), true},
        {"partly outside, black inside", QRect(-3, -3, 10, 10), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(WNQt_IsQRectBlank(c.rect, image), c.blank);
    }
}

TEST_F(PrintUtilsTest, MultiPageImageLeavesBlankTilesOut)
{
    auto probe = PdfPrinter("probe.pdf");
    const QRect paint = probe->pageLayout().paintRectPixels(probe->resolution());
    probe.reset();
    ASSERT_GT(paint.width(), 10);
    ASSERT_GT(paint.height(), 10);
    const int w = paint.width();
    const int h = paint.height();

    struct Case
    {
        const char* name;
        QSize size;
        QRect dark;  // filled black; the rest is white
        bool withHeader;
        int pages;
    };
    const Case cases[] = {
        {"one tile", QSize(w / 2, h / 2), QRect(0, 0, 4, 4), false, 1},
        {"lower half white: only the upper tiles", QSize(w / 2, 4 * h), QRect(0, 0, w / 2, h / 2), false, 1},
        {"all dark, two by two tiles", QSize(2 * w - 10, 2 * h - 10), QRect(0, 0, 2 * w, 2 * h), false, 4},
        {"white origin tile leaves no empty page", QSize(w / 2, 3 * h), QRect(0, 2 * h, w / 2, 10), false, 1},
        {"all white prints nothing", QSize(w, h), QRect(), false, 0},
        {"header shortens the first row", QSize(w / 2, h), QRect(0, 0, w / 2, h), true, 2},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QImage image(c.size, QImage::Format_RGB32);
        image.fill(Qt::white);
        if (!c.dark.isNull()) {
            QPainter painter(&image);
            painter.fillRect(c.dark, Qt::black);
        }
        QImage header;
        if (c.withHeader) {
            header = QImage(w * 2, h / 2, QImage::Format_RGB32);  // scaled to the page width: h / 4 high
            header.fill(Qt::red);
        }
        const QByteArray name = QByteArray("image") + QByteArray::number(index++) + ".pdf";
        auto printer = PdfPrinter(name.constData());
        EXPECT_TRUE(WNQt_PrintMultiPageImage(printer.get(), image, header));
        printer.reset();
        if (c.pages > 0) {
            EXPECT_EQ(PdfPageCount(PathOf(name.constData())), c.pages);
            EXPECT_GT(QFile(PathOf(name.constData())).size(), 0);
        } else {
            EXPECT_LE(PdfPageCount(PathOf(name.constData())), 1);
        }
    }

    auto printer = PdfPrinter("null.pdf");
    EXPECT_FALSE(WNQt_PrintMultiPageImage(printer.get(), QImage(), QImage()));
    QImage image(4, 4, QImage::Format_RGB32);
    EXPECT_FALSE(WNQt_PrintMultiPageImage(nullptr, image, QImage()));
}
