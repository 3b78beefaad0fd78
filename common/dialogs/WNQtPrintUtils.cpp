#include "WNQtPrintUtils.h"

#include <QAbstractTextDocumentLayout>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPageLayout>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QRect>
#include <QScreen>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextFrameFormat>

#include <algorithm>
#include <climits>
#include <memory>

namespace {

constexpr double kInchesPerTwoCentimetres = 0.7874015748031495;
constexpr int kPageNumberPointSize = 10;
constexpr int kFixedDpi = 96;
constexpr int kFallbackDpi = 100;

// Qt's default resolution, the one in which a document's own units are given and from which
// its layout scales them to a paint device: the same figure as Qt's internal qt_defaultDpiX/Y
// (not public API, so it is worked out here the way Qt 5.15 does for a program with a GUI).
int DefaultDpi(bool vertical)
{
    if (QCoreApplication::testAttribute(Qt::AA_Use96Dpi))
        return kFixedDpi;
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return kFallbackDpi;
    return qRound(vertical ? screen->logicalDotsPerInchY() : screen->logicalDotsPerInchX());
}

int DefaultDpiX() { return DefaultDpi(false); }
int DefaultDpiY() { return DefaultDpi(true); }

void PrintPage(int page, QPainter& painter, const QTextDocument* document, const QRectF& body,
               const QPointF* pageNumberPosition)
{
    painter.save();
    painter.translate(body.left(), body.top() - (page - 1) * body.height());
    const QRectF view(0, (page - 1) * body.height(), body.width(), body.height());
    painter.setClipRect(view);
    QAbstractTextDocumentLayout::PaintContext context;
    context.clip = view;
    // The system palette's text colour need not be dark; paper is white.
    context.palette.setColor(QPalette::Text, Qt::black);
    document->documentLayout()->draw(&painter, context);
    if (pageNumberPosition) {
        painter.setClipping(false);
        painter.setFont(document->defaultFont());
        const QString number = QString::number(page);
        painter.drawText(qRound(pageNumberPosition->x() - painter.fontMetrics().horizontalAdvance(number)),
                         qRound(pageNumberPosition->y() + view.top()), number);
    }
    painter.restore();
}

}  // namespace

bool WNQt_PrintTextDocument(QWidget* parent, const QTextDocument* document, bool offerPageRange)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setFullPage(true);
    printer.setFromTo(0, 0);
    if (offerPageRange && document && document->pageCount() > 1)
        printer.setFromTo(1, document->pageCount());
    QPrintDialog dialog(&printer, parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    return WNQt_PrintTextDocument(&printer, document);
}

bool WNQt_PrintTextDocument(QPrinter* printer, const QTextDocument* document)
{
    if (!printer || !document)
        return false;
    QPainter painter(printer);
    if (!painter.isActive())
        return false;

    const QSizeF pageSize = document->pageSize();
    // A null page size would scale by infinity; it is laid out for the printer instead.
    const bool paginated = pageSize.isValid() && !pageSize.isNull() && pageSize.height() != INT_MAX;
    const QTextDocument* printed = document;
    std::unique_ptr<QTextDocument> clone;
    QRectF body(QPointF(0, 0), pageSize);
    QPointF pageNumberPosition;
    bool withPageNumbers = false;

    if (paginated) {
        double sourceDpiX = DefaultDpiX();
        double sourceDpiY = DefaultDpiY();
        if (QPaintDevice* device = document->documentLayout()->paintDevice()) {
            sourceDpiX = device->logicalDpiX();
            sourceDpiY = device->logicalDpiY();
        }
        const double scaleX = printer->logicalDpiX() / sourceDpiX;
        const double scaleY = printer->logicalDpiY() / sourceDpiY;
        painter.scale(scaleX, scaleY);
        const QSizeF scaledPage(pageSize.width() * scaleX, pageSize.height() * scaleY);
        painter.scale(printer->width() / scaledPage.width(), printer->height() / scaledPage.height());
    } else {
        clone.reset(document->clone());
        clone->documentLayout()->setPaintDevice(printer);
        // Two centimetres in document units: the layout scales frame margins to the printer itself.
        const int margin = static_cast<int>(DefaultDpiY() * kInchesPerTwoCentimetres);
        QTextFrameFormat frame = clone->rootFrame()->frameFormat();
        frame.setMargin(margin);
        clone->rootFrame()->setFrameFormat(frame);
        // The page number is drawn in device pixels, so it takes the margin as the layout scaled it.
        const double deviceMargin = margin * static_cast<double>(printer->logicalDpiY()) / DefaultDpiY();
        body = QRectF(0, 0, printer->width(), printer->height());
        pageNumberPosition =
            QPointF(body.width() - deviceMargin, body.height() - deviceMargin +
                                                     QFontMetrics(clone->defaultFont(), printer).ascent() +
                                                     (printer->logicalDpiY() * 5) / 72);
        withPageNumbers = true;
        QFont font = clone->defaultFont();
        font.setPointSize(kPageNumberPointSize);
        clone->setDefaultFont(font);
        clone->setPageSize(body.size());
        printed = clone.get();
    }

    const int pageCount = printed->pageCount();
    int fromPage = printer->fromPage();
    int toPage = printer->toPage();
    if ((fromPage == 0 && toPage == 0) || printer->printRange() == QPrinter::AllPages) {
        fromPage = 1;
        toPage = pageCount;
    }
    fromPage = std::max(1, fromPage);
    toPage = std::min(pageCount, toPage);
    if (toPage < fromPage)
        return true;

    // A printer that makes the copies itself gets every page once.
    const int copies = printer->supportsMultipleCopies() ? 1 : std::max(1, printer->copyCount());
    const int documentCopies = printer->collateCopies() ? 1 : copies;
    const int pageCopies = printer->collateCopies() ? copies : 1;
    const bool ascending = printer->pageOrder() != QPrinter::LastPageFirst;
    if (!ascending)
        std::swap(fromPage, toPage);

    const QPointF* numbers = withPageNumbers ? &pageNumberPosition : nullptr;
    for (int documentCopy = 0; documentCopy < documentCopies; ++documentCopy) {
        int page = fromPage;
        while (true) {
            for (int pageCopy = 0; pageCopy < pageCopies; ++pageCopy) {
                PrintPage(page, painter, printed, body, numbers);
                if (pageCopy < pageCopies - 1 && !printer->newPage())
                    return true;
            }
            if (page == toPage)
                break;
            page += ascending ? 1 : -1;
            if (!printer->newPage())
                return true;
        }
        if (documentCopy < documentCopies - 1 && !printer->newPage())
            return true;
    }
    return true;
}

bool WNQt_PrintMultiPageImage(QPrinter* printer, const QImage& image, const QImage& header)
{
    if (!printer || image.isNull())
        return false;
    const QRect paintRect = printer->pageLayout().paintRectPixels(printer->resolution());
    const int tileWidth = paintRect.width();
    const int tileHeight = paintRect.height();
    if (tileWidth < 1 || tileHeight < 1)
        return true;

    QPainter painter(printer);
    if (!painter.isActive())
        return true;
    painter.setRenderHint(QPainter::SmoothPixmapTransform);

    const QSize headerSize = header.isNull() ? QSize() : header.size().scaled(paintRect.size(), Qt::KeepAspectRatio);
    const int headerHeight = header.isNull() ? 0 : headerSize.height();
    const int lastColumn = image.width() - 1;
    const int lastRow = image.height() - 1;

    bool pageInUse = false;
    int top = 0;
    bool firstRow = true;
    while (true) {
        const int room = firstRow ? std::max(1, tileHeight - headerHeight) : tileHeight;
        const int bottom = std::min(top + room - 1, lastRow);
        int left = 0;
        while (true) {
            const int right = std::min(left + tileWidth - 1, lastColumn);
            const QRect tile(QPoint(left, top), QPoint(right, bottom));
            const bool carriesHeader = firstRow && left == 0 && headerHeight > 0;
            if (carriesHeader || !WNQt_IsQRectBlank(tile, image)) {
                // A new page only once something is on the current one, so no page stays empty.
                if (pageInUse)
                    printer->newPage();
                pageInUse = true;
                if (carriesHeader)
                    painter.drawImage(QRect(QPoint(0, 0), headerSize), header);
                const int y = firstRow ? headerHeight : 0;
                painter.drawImage(QRect(QPoint(0, y), tile.size()), image, tile);
            }
            // Neighbouring tiles share their edge column; the walk ends at the image's last one.
            if (right >= lastColumn)
                break;
            left = std::max(right, left + 1);
        }
        if (bottom >= lastRow)
            break;
        top = std::max(bottom, top + 1);
        firstRow = false;
    }
    return true;
}

bool WNQt_IsQRectBlank(const QRect& rect, const QImage& image)
{
    const QRect area = rect.intersected(image.rect());
    if (rect.width() <= 0 || area.isEmpty())
        return true;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            const bool white = qRed(pixel) == 255 && qGreen(pixel) == 255 && qBlue(pixel) == 255;
            if (!white && qAlpha(pixel) != 0)
                return false;
        }
    }
    return true;
}
