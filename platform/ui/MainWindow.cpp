/*
 * Builds the main window: a logo behind the MDI children, status bars stacked below, and helpers
 * for the top menus. A suitable bitmap is mapped and drawn directly; any other picture is decoded
 * by a worker, and its result stays in reading_ until takeLogoRead moves it into logo_. Painting
 * does not wait for the worker, while logo() and logoRect() do. The worker changes no member
 * itself but posts the follow-up to the area's own thread.
 */
#include "MainWindow.h"

#include "ChildWindow.h"

#include <QFile>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QMenuBar>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>
#include <QtEndian>
#include <chrono>
#include <stdexcept>
#include <utility>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tallora::ui {

// --- LogoMdiArea ------------------------------------------------------------

QImage drawableImage(QImage image) {
    if (image.format() == QImage::Format_ARGB32) {
        // Qt's own conversion of a picture this large hands its parts to new
        // threads of the global pool: on this thread, one pass.
        for (int y = 0; y < image.height(); ++y) {
            // scanLine detaches a shared image first, so the caller's picture keeps its own
            // pixels.
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x)
                line[x] = qPremultiply(line[x]);
        }
        // The pixels are already premultiplied; only the format's label changes, with no second
        // conversion.
        image.reinterpretAsFormat(QImage::Format_ARGB32_Premultiplied);
        return image;
    }
    if (image.format() == QImage::Format_ARGB32_Premultiplied ||
        image.format() == QImage::Format_RGB32)
        return image;
    return image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                         : QImage::Format_RGB32);
}

namespace {

// Runs when the last QImage sharing the mapping lets go of it. The pair carries the address and
// length munmap needs.
void unmapBitmap(void* mapping) {
    auto* m = static_cast<std::pair<void*, size_t>*>(mapping);
    ::munmap(m->first, m->second);
    delete m;
}

} // namespace

QImage mappedBitmap(const QString& file) {
    const int fd = ::open(QFile::encodeName(file).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return {};
    struct stat status {};
    void* mapped = MAP_FAILED;
    size_t size = 0;
    // 54 bytes are the 14-byte file header and a 40-byte info header, so the fixed fields below
    // can be read without passing the end of the mapping.
    if (::fstat(fd, &status) == 0 && status.st_size >= 54 && status.st_size <= (1 << 30)) {
        size = size_t(status.st_size);
        mapped = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    }
    ::close(fd);
    // Also reached when fstat failed or the size was refused, since `mapped` starts as MAP_FAILED.
    // Closing the descriptor does not undo a mapping that succeeded.
    if (mapped == MAP_FAILED)
        return {};
    const auto* bytes = static_cast<const uchar*>(mapped);
    // File header, then a BITMAPINFOHEADER or a later one (V4, V5).
    const quint32 offset = qFromLittleEndian<quint32>(bytes + 10);
    const quint32 header = qFromLittleEndian<quint32>(bytes + 14);
    const qint32 width = qint32(qFromLittleEndian<quint32>(bytes + 18));
    const qint32 height = qint32(qFromLittleEndian<quint32>(bytes + 22));
    const quint32 compression = qFromLittleEndian<quint32>(bytes + 30);
    // Red, green and blue where 32-bit RGB keeps them, and no alpha: the
    // masks follow a 40-byte header and are part of the later ones.
    const bool rgbMasks = compression == 3 && size >= 70 &&
                          qFromLittleEndian<quint32>(bytes + 54) == 0x00ff0000u &&
                          qFromLittleEndian<quint32>(bytes + 58) == 0x0000ff00u &&
                          qFromLittleEndian<quint32>(bytes + 62) == 0x000000ffu &&
                          (header < 56 || qFromLittleEndian<quint32>(bytes + 66) == 0);
    // A negative height means rows stored top to bottom, the order QImage reads. Pixels must start
    // on a multiple of 4: with a 40-byte header and masks the least offset is 14 + 40 + 12 = 66,
    // so the first one accepted is 68. The size is computed in 64 bits, so large dimensions cannot
    // wrap around.
    const bool drawable = bytes[0] == 'B' && bytes[1] == 'M' && header >= 40 && header <= 124 &&
                          qFromLittleEndian<quint16>(bytes + 26) == 1 &&
                          qFromLittleEndian<quint16>(bytes + 28) == 32 &&
                          (compression == 0 || rgbMasks) && width > 0 && width <= 32768 &&
                          height < 0 && height >= -32768 &&
                          offset >= 14 + header + (compression == 3 && header < 52 ? 12 : 0) &&
                          offset % 4 == 0 && offset + quint64(width) * 4 * quint64(-height) <= size;
    if (!drawable) {
        ::munmap(mapped, size);
        return {};
    }
    // The image now owns the mapping. Being built on const bytes, it copies the pixels before any
    // write, so the read-only pages are never written to.
    return QImage(bytes + offset, width, -height, qsizetype(width) * 4, QImage::Format_RGB32,
                  unmapBitmap, new std::pair<void*, size_t>(mapped, size));
}

LogoMdiArea::LogoMdiArea(QWidget* parent) : QMdiArea(parent) {}

LogoMdiArea::~LogoMdiArea() {
    // The reading ends before the area does: it may post the area a repaint.
    if (reading_.valid())
        reading_.wait();
}

void LogoMdiArea::setLogo(const QImage& logo) {
    // An earlier reading is finished and its result dropped; otherwise it could replace this logo
    // at a later paint.
    if (reading_.valid())
        reading_.wait();
    reading_ = {};
    logo_ = drawableImage(logo);
    settled_ = false;
    viewport()->update();
}

void LogoMdiArea::setLogoFile(const QString& file) {
    // The logo installed is drawn from the file's pages as they are.
    const QImage mapped = mappedBitmap(file);
    // For a file that cannot be mapped this passes a null image, which clears the old logo and
    // ends any earlier reading before a new one starts.
    setLogo(mapped);
    if (!mapped.isNull()) {
        // A file overwritten in place while mapped would fault the next
        // paint that reads it: once the program is up, the area draws a copy.
        QTimer::singleShot(MappedLogoCopiedAfterMs, this, [this, key = mapped.cacheKey()] {
            // Copies of a QImage share one key, and drawableImage returns this format unchanged,
            // so equal keys mean logo_ is still the mapped view. A logo set in the meantime has
            // another key and is left alone.
            if (logo_.cacheKey() == key)
                logo_ = logo_.copy();
        });
        return;
    }
    // Any other picture is decoded on a worker thread: the area is drawn
    // without the logo until it is read, and again once it is.
    reading_ = std::async(std::launch::async, [this, file] {
        // A failed read gives a null image but still posts the call below, so logoRead is emitted
        // for unreadable files too.
        QImage image = drawableImage(QImageReader(file).read());
        // Widgets may be touched only on their own thread, hence the queued call.
        QMetaObject::invokeMethod(
            this,
            [this] {
                // Drawn at once: a paint that does not come (children cover
                // the whole area) then says nothing of the logo is shown.
                viewport()->repaint();
                // Set before the signal, so a slot that asks logoSettled() gets true.
                settled_ = true;
                emit logoRead();
            },
            Qt::QueuedConnection);
        return image;
    });
}

void LogoMdiArea::takeLogoRead(bool wait) const {
    if (!reading_.valid())
        return;
    if (!wait && reading_.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
        return;
    // get() leaves the future invalid, so each reading is taken once and later calls return at the
    // first test.
    logo_ = reading_.get();
}

QImage LogoMdiArea::logo() const {
    takeLogoRead(true);
    return logo_;
}

QRect LogoMdiArea::logoRect() const {
    takeLogoRead(true);
    if (logo_.isNull())
        return {};
    const QRect area = viewport()->rect();
    // A logo of 400 by 200 in an area of 1000 by 800 becomes 1000 by 500, placed at (0, 150).
    const QSize size = logo_.size().scaled(area.size(), Qt::KeepAspectRatio);
    return QRect(area.x() + (area.width() - size.width()) / 2,
                 area.y() + (area.height() - size.height()) / 2, size.width(), size.height());
}

void LogoMdiArea::paintEvent(QPaintEvent* event) {
    QMdiArea::paintEvent(event);
    takeLogoRead(false);
    if (logo_.isNull())
        return;
    QPainter painter(viewport());
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // logoRect() cannot block here: while a reading is pending logo_ is null, and the method has
    // already returned.
    painter.drawImage(logoRect(), logo_);
    drawn_ = true;
}

// --- StatusPanels -----------------------------------------------------------

StatusPanels::StatusPanels(const QList<Panel>& panels, int firstPanelMargin, QWidget* parent)
    : QWidget(parent), firstPanelMargin_(firstPanelMargin) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (const Panel& panel : panels) {
        auto* label = new QLabel(panel.text, this);
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        label->setFixedWidth(panel.width);
        layout->addWidget(label);
        labels_.append(label);
    }
    layout->addStretch();
    // Ignoring the width hint keeps the panels' fixed widths from stopping the window from
    // shrinking.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
}

QString StatusPanels::text(int panel) const {
    return labels_.at(panel)->text();
}

void StatusPanels::setText(int panel, const QString& text) {
    labels_.at(panel)->setText(text);
}

int StatusPanels::panelWidth(int panel) const {
    return labels_.at(panel)->width();
}

void StatusPanels::setPanelWidth(int panel, int width) {
    // A bar of 100 with a margin of 135 would give -35; the panel gets 0 instead.
    labels_.at(panel)->setFixedWidth(std::max(0, width));
}

void StatusPanels::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // A bar 500 wide with a margin of 135 gives the first panel 365. A negative margin, the
    // default, leaves it fixed.
    if (firstPanelMargin_ >= 0 && !labels_.isEmpty())
        setPanelWidth(0, width() - firstPanelMargin_);
}

// --- MdiMainWindow ----------------------------------------------------------

MdiMainWindow::MdiMainWindow(QWidget* parent) : QMainWindow(parent), mdiArea_(new LogoMdiArea) {
    auto* client = new QWidget;
    layout_ = new QVBoxLayout(client);
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(0);
    // The stretch of 1 gives the area all the height that status bars added later leave over.
    layout_->addWidget(mdiArea_, 1);
    setCentralWidget(client);
}

QSize MdiMainWindow::logoAreaSize() const {
    return mdiArea_->size();
}

StatusPanels* MdiMainWindow::addStatusPanels(const QList<StatusPanels::Panel>& panels,
                                             int firstPanelMargin) {
    auto* bar = new StatusPanels(panels, firstPanelMargin);
    layout_->addWidget(bar);
    return bar;
}

void MdiMainWindow::setFixedClientSize(int width, int height) {
    centralWidget()->setFixedSize(width, height);
    // Changing the flags hides a window already shown, which is why this comes before showing.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    // This is the main window's own layout, not layout_: it holds the window at the size its fixed
    // central widget and menu bar ask for.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

void MdiMainWindow::showChild(ChildWindow* child) {
    mdiArea_->addSubWindow(child);
    child->show();
}

// --- menus ------------------------------------------------------------------

namespace {

QAction* topItem(QMenuBar* menuBar, int index) {
    const QList<QAction*> items = menuBar->actions();
    if (index < 0 || index >= items.size())
        throw std::out_of_range("top menu item " + std::to_string(index) + " does not exist");
    return items.at(index);
}

} // namespace

void setTopMenusEnabled(QMenuBar* menuBar, bool enabled, int lastIndex) {
    // Checked first so that a bad index throws before any item changes: with 3 items and a
    // lastIndex of 5, none is touched.
    topItem(menuBar, lastIndex);
    for (int i = 0; i <= lastIndex; ++i)
        topItem(menuBar, i)->setEnabled(enabled);
}

bool isTopMenuEnabled(QMenuBar* menuBar, int index) {
    return topItem(menuBar, index)->isEnabled();
}

} // namespace tallora::ui
