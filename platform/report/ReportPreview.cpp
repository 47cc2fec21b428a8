/*
 * Shows a laid-out Document one page at a time, as an image painted at the current zoom. The page
 * and zoom controls go through showPage() and setZoom(), which bring the request into range, store
 * it and call redraw(). Only redraw() paints image_ and updates the labels and buttons, so these
 * follow page_ and zoom_. Printing and exporting work from document_ itself, so the zoom on the
 * screen does not affect them.
 */
#include "ReportPreview.h"

#include <QFileDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QScreen>
#include <QScrollArea>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>

namespace tallora::report {

namespace {

// What a window manager's frame and title bar may add around the window.
const QSize WindowFrameAllowance(16, 48);
// The layout's margins, the scroll area's frame and its vertical scroll bar.
constexpr int PageSideAllowance = 60;

QToolButton* button(const QString& text, QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setText(text);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return b;
}

} // namespace

// The order matters: the window size comes first because the starting zoom is derived from it, and
// the first redraw() comes last because it writes to the labels and buttons made here.
ReportPreview::ReportPreview(Document document, QWidget* parent)
    : QDialog(parent), document_(std::move(document)) {
    setWindowTitle(QStringLiteral("Vista Previa - %1").arg(document_.title));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    // Inside the screen's free area (its bottom and scroll bar too), centred on it.
    const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    const QRect free = screen ? screen->availableGeometry() : QRect(0, 0, 900, 1000);
    // Each dimension is limited separately: a free area of 1366 x 728 allows 1350 x 680, so the
    // window becomes 900 x 680 and is placed 233 and 24 pixels from the area's corner.
    const QSize size = QSize(900, 1000).boundedTo(free.size() - WindowFrameAllowance);
    resize(size);
    move(free.topLeft() + QPoint(std::max(0, (free.width() - size.width()) / 2),
                                 std::max(0, (free.height() - size.height()) / 2)));

    firstButton_ = button(QStringLiteral("|<"), this);
    previousButton_ = button(QStringLiteral("<"), this);
    nextButton_ = button(QStringLiteral(">"), this);
    lastButton_ = button(QStringLiteral(">|"), this);
    pageLabel_ = new QLabel(this);
    auto* zoomOut = button(QStringLiteral("-"), this);
    auto* zoomIn = button(QStringLiteral("+"), this);
    zoomLabel_ = new QLabel(this);
    auto* print = button(QStringLiteral("Imprimir"), this);
    auto* exportButton = button(QStringLiteral("Exportar"), this);
    auto* close = button(QStringLiteral("Cerrar"), this);
    firstButton_->setToolTip(QStringLiteral("Primera página"));
    previousButton_->setToolTip(QStringLiteral("Página anterior"));
    nextButton_->setToolTip(QStringLiteral("Página siguiente"));
    lastButton_->setToolTip(QStringLiteral("Última página"));
    zoomOut->setToolTip(QStringLiteral("Alejar"));
    zoomIn->setToolTip(QStringLiteral("Acercar"));

    auto* menu = new QMenu(exportButton);
    // The lambda captures format by value, since the loop variable is gone by the time an action
    // is triggered.
    for (auto format :
         {ExportFormat::Pdf, ExportFormat::Html, ExportFormat::Rtf, ExportFormat::Text})
        connect(menu->addAction(formatCaption(format)), &QAction::triggered, this,
                [this, format] { exportWithDialog(format); });
    exportButton->setMenu(menu);
    // A click opens the menu directly; the button has no action of its own.
    exportButton->setPopupMode(QToolButton::InstantPopup);

    auto* bar = new QHBoxLayout;
    for (QWidget* w : std::initializer_list<QWidget*>{firstButton_, previousButton_, pageLabel_,
                                                      nextButton_, lastButton_, zoomOut, zoomLabel_,
                                                      zoomIn, print, exportButton})
        bar->addWidget(w);
    bar->addStretch();
    bar->addWidget(close);

    // Made without a parent because setWidget() below hands it to the scroll area, which then owns
    // it.
    view_ = new QLabel;
    view_->setAlignment(Qt::AlignCenter);
    auto* scroll = new QScrollArea(this);
    scroll->setWidget(view_);
    // The label fills the viewport, which lets a small page sit centred; a page larger than the
    // viewport scrolls.
    scroll->setWidgetResizable(true);
    scroll->setBackgroundRole(QPalette::Dark);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(scroll);

    // The requested index may fall outside the document, such as -1 from the first page, and
    // showPage() corrects it. The page shortcuts below rely on this too, as they stay active while
    // the buttons are disabled.
    connect(firstButton_, &QToolButton::clicked, this, [this] { showPage(0); });
    connect(previousButton_, &QToolButton::clicked, this, [this] { showPage(page_ - 1); });
    connect(nextButton_, &QToolButton::clicked, this, [this] { showPage(page_ + 1); });
    connect(lastButton_, &QToolButton::clicked, this,
            [this] { showPage(document_.pageCount() - 1); });
    // Dividing and multiplying by the same factor lets a step be undone: 100 % goes to 80 % and
    // back, except where setZoom() stops at a limit.
    connect(zoomOut, &QToolButton::clicked, this, [this] { setZoom(zoom_ / 1.25); });
    connect(zoomIn, &QToolButton::clicked, this, [this] { setZoom(zoom_ * 1.25); });
    connect(print, &QToolButton::clicked, this, &ReportPreview::printWithDialog);
    connect(close, &QToolButton::clicked, this, &QDialog::close);
    connect(new QShortcut(QKeySequence::MoveToNextPage, this), &QShortcut::activated, this,
            [this] { showPage(page_ + 1); });
    connect(new QShortcut(QKeySequence::MoveToPreviousPage, this), &QShortcut::activated, this,
            [this] { showPage(page_ - 1); });

    // At most 100 %, and small enough to show the whole width of the page.
    const double pageWidth = document_.sizeMm.width() / 25.4 * logicalDpiX();
    const int room = size.width() - PageSideAllowance;
    // At 96 dpi a page 215.9 mm wide takes 816 pixels, fits the 840 left in a 900-pixel window and
    // stays at 100 %. One of 279.4 mm takes 1056 and starts at about 80 %. Without a usable width
    // the zoom stays at 1.0.
    if (pageWidth > 0 && room > 0)
        zoom_ = std::clamp(room / pageWidth, 0.25, 1.0);
    redraw();
}

void ReportPreview::showPage(int index) {
    // The inner max keeps the upper bound at 0 for an empty document, since std::clamp needs its
    // low bound not above the high one.
    const int clamped = std::clamp(index, 0, std::max(document_.pageCount() - 1, 0));
    // The same page is not painted again, unless no image exists yet.
    if (clamped == page_ && !image_.isNull())
        return;
    page_ = clamped;
    redraw();
}

void ReportPreview::setZoom(double zoom) {
    // The upper limit also bounds memory: at 4.0 the image has 16 times the pixels it has at 100
    // %.
    zoom_ = std::clamp(zoom, 0.25, 4.0);
    redraw();
}

void ReportPreview::redraw() {
    const int count = document_.pageCount();
    // page_ counts from 0 and the label from 1; an empty document reads 0 of 0 and has all four
    // page buttons disabled.
    pageLabel_->setText(QStringLiteral("Página %1 de %2").arg(count ? page_ + 1 : 0).arg(count));
    zoomLabel_->setText(QStringLiteral("%1 %").arg(qRound(zoom_ * 100)));
    firstButton_->setEnabled(page_ > 0);
    previousButton_->setEnabled(page_ > 0);
    nextButton_->setEnabled(page_ + 1 < count);
    lastButton_->setEnabled(page_ + 1 < count);

    // The page image carries the zoomed resolution, so fonts given in points
    // scale with the rest of the page.
    const double dpi = logicalDpiX() * zoom_;
    const double pixelsPerMm = dpi / 25.4;
    // At 96 dpi and 50 % zoom, a page of 215.9 x 279.4 mm becomes 408 x 528 pixels.
    image_ = QImage((document_.sizeMm * pixelsPerMm).toSize(), QImage::Format_RGB32);
    // Qt takes dots per metre, so 96 dpi becomes 3780. This has to be set before the painter
    // starts on the image.
    image_.setDotsPerMeterX(qRound(dpi / 0.0254));
    image_.setDotsPerMeterY(qRound(dpi / 0.0254));
    // A new QImage holds undefined pixels; the fill also gives an empty document a blank sheet.
    image_.fill(Qt::white);
    if (count > 0) {
        // The painter lives only in this block, so it has finished with image_ before the pixmap
        // is made from it.
        QPainter painter(&image_);
        paintPage(painter, document_.pages[size_t(page_)], pixelsPerMm);
    }
    view_->setPixmap(QPixmap::fromImage(image_));
}

void ReportPreview::printWithDialog() {
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, this);
    // An empty document still gets the range 1 to 1, so the minimum never exceeds the maximum.
    dialog.setMinMax(1, std::max(document_.pageCount(), 1));
    dialog.setOption(QAbstractPrintDialog::PrintPageRange);
    if (dialog.exec() == QDialog::Accepted)
        printDocument(document_, printer);
}

void ReportPreview::exportWithDialog(ExportFormat format) {
    const QString suffix = formatSuffix(format);
    // The suggested name is built on a copy of the title, as replace() changes its text in place.
    // A slash would read as a folder, so "Ventas 1/2" is offered as "Ventas 1-2" with the suffix.
    const QString path = QFileDialog::getSaveFileName(
        this, formatCaption(format),
        QString(document_.title).replace(QLatin1Char('/'), QLatin1Char('-')) + QLatin1Char('.') +
            suffix,
        QStringLiteral("%1 (*.%2)").arg(formatCaption(format), suffix));
    // The path is empty when the user cancels, and then nothing is written.
    if (!path.isEmpty())
        saveDocument(document_, format, path);
}

} // namespace tallora::report
