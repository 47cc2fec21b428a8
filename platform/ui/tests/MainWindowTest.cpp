#include "ui/MainWindow.h"
#include "ui/ChildWindow.h"
#include "ui/Geometry.h"
#include "ui/ScriptedDialogs.h"
#include "ui/Timers.h"

#include "Printing.h"
#include <QBuffer>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QMenuBar>
#include <QPainter>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QtEndian>
#include <functional>

#include <gtest/gtest.h>

using namespace tallora::ui;

namespace {

void processDeletes() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Counts the paint events a widget gets.
class PaintCounter : public QObject {
public:
    PaintCounter(QWidget* widget, int& paints) : paints_(paints) {
        widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            ++paints_;
        return false;
    }

private:
    int& paints_;
};

} // namespace

TEST(MainWindow, EnablesTopMenuItemsByIndex) {
    MdiMainWindow window;
    for (const char* caption : {"&Mensajeria Interna", "&Usuarios", "&Salir"})
        window.menuBar()->addMenu(caption);

    setTopMenusEnabled(window.menuBar(), false, 2);
    for (int i = 0; i <= 2; ++i)
        EXPECT_FALSE(isTopMenuEnabled(window.menuBar(), i)) << i;
    setTopMenusEnabled(window.menuBar(), true, 1);
    EXPECT_TRUE(isTopMenuEnabled(window.menuBar(), 0));
    EXPECT_TRUE(isTopMenuEnabled(window.menuBar(), 1));
    EXPECT_FALSE(isTopMenuEnabled(window.menuBar(), 2));
    EXPECT_THROW(setTopMenusEnabled(window.menuBar(), true, 3), std::out_of_range);
    EXPECT_FALSE(isTopMenuEnabled(window.menuBar(), 2));
}

TEST(MainWindow, StatusPanelsKeepTheirWidthsAndTheFirstFollowsTheBar) {
    MdiMainWindow window;
    StatusPanels* messages = window.addStatusPanels(
        {{"Ultimo Mensaje: No hay Mensajes", 365}, {"Menjs. no Leidos: 0", 120}}, 135);
    StatusPanels* session =
        window.addStatusPanels({{"Usuario:", 270}, {"Fecha:", 105}, {"Hora:", 110}}, 225);
    window.setFixedClientSize(737, 390);
    window.show();

    EXPECT_EQ(session->width(), 737);
    EXPECT_EQ(session->panelWidth(0), 737 - 225);
    EXPECT_EQ(session->panelWidth(1), 105);
    EXPECT_EQ(session->panelWidth(2), 110);
    EXPECT_EQ(messages->panelWidth(0), 737 - 135);
    EXPECT_EQ(messages->panelWidth(1), 120);
    // The message bar sits above the session bar, both below the logo.
    EXPECT_LT(messages->y(), session->y());
    EXPECT_EQ(window.logoAreaSize().height() + messages->height() + session->height(), 390);
    EXPECT_EQ(window.centralWidget()->size(), QSize(737, 390));

    session->setText(0, "Usuario: ANA");
    EXPECT_EQ(session->text(0), "Usuario: ANA");
}

TEST(MainWindow, TheLogoFillsTheClientAreaCentredAndProportional) {
    LogoMdiArea area;
    area.resize(400, 400);
    area.show();
    QImage logo(200, 100, QImage::Format_RGB32);
    logo.fill(Qt::red);
    area.setLogo(logo);
    const QRect viewport = area.viewport()->rect();
    const QRect drawn = area.logoRect();
    EXPECT_EQ(drawn.width(), viewport.width());
    EXPECT_EQ(drawn.height(), viewport.width() / 2);
    EXPECT_EQ(drawn.center(), viewport.center());

    const QImage shot = area.viewport()->grab().toImage();
    EXPECT_EQ(shot.pixelColor(viewport.center()), QColor(Qt::red));
    EXPECT_NE(shot.pixelColor(viewport.center().x(), drawn.top() - 5), QColor(Qt::red));
}

// A logo file is read aside: the area is drawn without it meanwhile, and
// repainted with it when the reading ends, nobody asking; a file that cannot
// be read leaves none, and a picture set afterwards wins over a reading still
// under way.
TEST(MainWindow, ALogoFileIsReadAsideAndDrawnOnceRead) {
    QTemporaryDir folder;
    // Red, under a band of noise that makes the reading take a while.
    QImage picture(1200, 600, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    quint32 noise = 12345;
    for (int y = 0; y < 150; ++y)
        for (int x = 0; x < picture.width(); ++x) {
            noise = noise * 1664525u + 1013904223u;
            picture.setPixel(x, y, noise | 0xff000000u);
        }
    const QString file = folder.filePath("logo.png");
    ASSERT_TRUE(picture.save(file));

    LogoMdiArea area;
    area.resize(400, 400);
    area.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&area));
    int paints = 0;
    PaintCounter counter(area.viewport(), paints);
    area.setLogoFile(file);
    // The first paint is the one setting the file asks for; the second can
    // only be the reading's.
    ASSERT_TRUE(QTest::qWaitFor([&] { return paints >= 2; }, 10000));
    const QPoint centre = area.viewport()->rect().center();
    EXPECT_EQ(area.viewport()->grab().toImage().pixelColor(centre), QColor(Qt::red));
    EXPECT_EQ(area.logo().size(), picture.size());
    EXPECT_EQ(area.logoRect().width(), area.viewport()->width());

    area.setLogoFile(folder.filePath("missing.png"));
    EXPECT_TRUE(area.logo().isNull());
    EXPECT_TRUE(area.logoRect().isEmpty());
    EXPECT_NE(area.viewport()->grab().toImage().pixelColor(centre), QColor(Qt::red));

    QImage blue(100, 100, QImage::Format_RGB32);
    blue.fill(Qt::blue);
    area.setLogoFile(file);
    area.setLogo(blue);
    EXPECT_EQ(area.logo().size(), QSize(100, 100));
}

// A picture read is put in the format the screen draws as Qt's own
// conversion would put it: translucent and opaque pixels, with and without
// alpha, and a format that is converted as ever.
TEST(MainWindow, ALogoReadIsDrawnAsQtWouldConvertIt) {
    QImage translucent(97, 41, QImage::Format_ARGB32);
    quint32 noise = 777;
    for (int y = 0; y < translucent.height(); ++y)
        for (int x = 0; x < translucent.width(); ++x) {
            noise = noise * 1664525u + 1013904223u;
            // Every alpha, the fully transparent and fully opaque ones included.
            translucent.setPixel(x, y, (noise & 0x00ffffffu) | (quint32(x * 5 + y) % 256) << 24);
        }
    QImage opaque(30, 20, QImage::Format_RGB32);
    opaque.fill(QColor(10, 200, 30));
    const QImage indexed = translucent.convertToFormat(QImage::Format_Indexed8);
    const QImage premultiplied = translucent.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (const QImage& image : {translucent, opaque, indexed, premultiplied}) {
        SCOPED_TRACE(int(image.format()));
        const QImage expected = image.convertToFormat(
            image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
        const QImage drawable = drawableImage(image);
        EXPECT_EQ(drawable.format(), expected.format());
        EXPECT_EQ(drawable, expected);
    }
}

namespace {

// An uncompressed 32-bit bitmap of `picture` as the logo is installed: a
// 40-byte header, two bytes that align the pixels on four, rows top to
// bottom (a negative height). `change` may alter the file before it is written.
QByteArray bitmapOf(const QImage& picture, const std::function<void(QByteArray&)>& change = {}) {
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
    const quint32 pixels = quint32(rgb.width()) * 4 * quint32(rgb.height());
    QByteArray file(56, '\0');
    auto* at = reinterpret_cast<uchar*>(file.data());
    at[0] = 'B';
    at[1] = 'M';
    qToLittleEndian<quint32>(56 + pixels, at + 2);
    qToLittleEndian<quint32>(56, at + 10);
    qToLittleEndian<quint32>(40, at + 14);
    qToLittleEndian<qint32>(rgb.width(), at + 18);
    qToLittleEndian<qint32>(-rgb.height(), at + 22);
    qToLittleEndian<quint16>(1, at + 26);
    qToLittleEndian<quint16>(32, at + 28);
    qToLittleEndian<quint32>(pixels, at + 34);
    for (int y = 0; y < rgb.height(); ++y)
        file.append(reinterpret_cast<const char*>(rgb.constScanLine(y)), rgb.width() * 4);
    if (change)
        change(file);
    return file;
}

void setHeader32(QByteArray& file, int at, quint32 value) {
    qToLittleEndian<quint32>(value, reinterpret_cast<uchar*>(file.data()) + at);
}

QByteArray savedAs(const QImage& picture, const char* format) {
    QByteArray file;
    QBuffer buffer(&file);
    picture.save(&buffer, format);
    return file;
}

QImage noisePicture(int width, int height) {
    QImage picture(width, height, QImage::Format_RGB32);
    quint32 noise = 4242;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            noise = noise * 1664525u + 1013904223u;
            picture.setPixel(x, y, noise | 0xff000000u);
        }
    return picture;
}

} // namespace

// The installed logo's kind of file is taken as it lies in the file, pixel
// for pixel what Qt reads from it; every other file is left to the reader,
// which shows it all the same.
TEST(MainWindow, OnlyATopDownThirtyTwoBitBitmapIsDrawnFromTheFile) {
    QTemporaryDir folder;
    const QImage picture = noisePicture(37, 23);
    auto written = [&](const QString& name, const QByteArray& bytes) {
        QFile file(folder.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    };

    const QString plain = written("plain.bmp", bitmapOf(picture));
    const QImage mapped = mappedBitmap(plain);
    ASSERT_FALSE(mapped.isNull());
    EXPECT_EQ(mapped, picture);
    EXPECT_EQ(mapped, QImage(plain).convertToFormat(QImage::Format_RGB32));
    const QString masks = written("masks.bmp", bitmapOf(picture, [](QByteArray& f) {
                                      setHeader32(f, 30, 3); // colour masks follow the header
                                      f.insert(54, QByteArray::fromHex("0000ff0000ff0000ff000000"));
                                      setHeader32(f, 10, 68);
                                  }));
    EXPECT_EQ(mappedBitmap(masks), picture);

    const struct {
        const char* name;
        QByteArray bytes;
    } refused[] = {
        {"bottom-up",
         bitmapOf(picture, [&](QByteArray& f) { setHeader32(f, 22, picture.height()); })},
        {"written by Qt", savedAs(picture, "BMP")},
        {"24-bit", savedAs(picture.convertToFormat(QImage::Format_RGB888), "BMP")},
        {"png", savedAs(picture, "PNG")},
        {"pixels cut short", bitmapOf(picture).chopped(4)},
        {"offset past the end", bitmapOf(picture, [](QByteArray& f) { setHeader32(f, 10, 60); })},
        {"unaligned offset", bitmapOf(picture,
                                      [](QByteArray& f) {
                                          f.remove(54, 2); // where most bitmaps put their pixels
                                          setHeader32(f, 10, 54);
                                      })},
        {"compressed", bitmapOf(picture, [](QByteArray& f) { setHeader32(f, 30, 1); })},
        {"alpha mask",
         bitmapOf(picture,
                  [](QByteArray& f) {
                      setHeader32(f, 14, 108); // V4: masks and alpha in the header
                      setHeader32(f, 30, 3);
                      f.insert(54, QByteArray::fromHex("0000ff0000ff0000ff000000000000ff") +
                                       QByteArray(52, '\0'));
                      setHeader32(f, 10, 56 + 68);
                  })},
        {"huge width", bitmapOf(picture, [](QByteArray& f) { setHeader32(f, 18, 0x7fffffff); })},
        {"header only", bitmapOf(picture).left(56)},
        {"empty", QByteArray()},
    };
    for (const auto& file : refused) {
        SCOPED_TRACE(file.name);
        EXPECT_TRUE(mappedBitmap(written(QString::fromLatin1(file.name), file.bytes)).isNull());
    }
    EXPECT_TRUE(mappedBitmap(folder.filePath("missing.bmp")).isNull());

    // A bitmap the reader takes is shown as well, once read.
    LogoMdiArea area;
    area.resize(200, 200);
    area.setLogoFile(folder.filePath("written by Qt"));
    EXPECT_EQ(area.logo(), picture);
    area.setLogoFile(plain);
    EXPECT_EQ(area.logo(), picture);
}

// A mapped logo is copied once the program is up: a file overwritten in
// place afterwards leaves the area drawing what it showed.
TEST(MainWindow, AMappedLogoOutlivesItsFileBeingOverwritten) {
    QTemporaryDir folder;
    const QImage picture = noisePicture(300, 200);
    QFile file(folder.filePath("logo.bmp"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bitmapOf(picture));
    file.close();

    LogoMdiArea area;
    area.resize(300, 200);
    area.setLogoFile(file.fileName());
    area.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&area));
    QTest::qWait(LogoMdiArea::MappedLogoCopiedAfterMs + 200);
    // Truncated as an overwrite starts: a read of the pages gone would end the program.
    ASSERT_TRUE(file.resize(0));
    area.viewport()->repaint();
    EXPECT_EQ(area.logo(), picture);
    EXPECT_TRUE(area.logoDrawn());
}

// The logo installed with the programs is drawn from its file: nothing to
// decode before the first window is on the screen.
TEST(MainWindow, TheInstalledLogoIsDrawnFromItsFile) {
    const QString logo = QStringLiteral(TALLORA_RESOURCES_DIR "/logo.bmp");
    const QImage mapped = mappedBitmap(logo);
    ASSERT_FALSE(mapped.isNull());
    EXPECT_EQ(mapped, QImage(logo).convertToFormat(QImage::Format_RGB32));
}

// Once read, the logo is settled whether the area shows it or its children
// cover all of it (then no paint of the area comes to draw it).
TEST(MainWindow, ALogoReadIsSettledEvenWhereChildrenCoverIt) {
    QTemporaryDir folder;
    QImage picture(600, 300, QImage::Format_RGB32);
    picture.fill(Qt::red);
    const QString file = folder.filePath("logo.png");
    ASSERT_TRUE(picture.save(file));
    for (const bool covered : {false, true}) {
        SCOPED_TRACE(covered ? "covered" : "shown");
        LogoMdiArea area;
        area.resize(400, 400);
        QWidget cover(area.viewport());
        cover.setAutoFillBackground(true);
        cover.setGeometry(area.viewport()->rect());
        cover.setVisible(covered);
        area.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&area));
        int read = 0;
        QObject::connect(&area, &LogoMdiArea::logoRead, [&read] { ++read; });
        area.setLogoFile(file);
        EXPECT_TRUE(QTest::qWaitFor([&] { return area.logoSettled(); }, 10000));
        EXPECT_EQ(read, 1);
        EXPECT_EQ(area.logoDrawn(), !covered);
    }
}

// --- child windows ------------------------------------------------------------

class ChildWindows : public ::testing::Test {
protected:
    MdiMainWindow main;
    QAction* item = nullptr;
    void SetUp() override {
        item = main.menuBar()->addMenu("&Mantenimiento")->addAction("&Catalogo de Cuentas");
        main.resize(800, 600);
        main.show();
    }
};

TEST_F(ChildWindows, TheItemThatOpenedAWindowStaysDisabledUntilItClosesItself) {
    QPointer<ChildWindow> child = new ChildWindow;
    child->setWindowTitle("Mantenimiento - Catalogo de Cuentas");
    child->setOpenedBy(item);
    main.showChild(child);
    EXPECT_FALSE(item->isEnabled());
    EXPECT_EQ(main.mdiArea()->subWindowList().size(), 1);

    // The form closes itself (its "&Cancelar"): the window goes and frees itself.
    EXPECT_TRUE(child->close());
    processDeletes();
    EXPECT_TRUE(child.isNull());
    EXPECT_TRUE(main.mdiArea()->subWindowList().isEmpty());
    EXPECT_TRUE(item->isEnabled());
}

TEST_F(ChildWindows, AWindowThatRefusesToCloseKeepsItsItemDisabled) {
    struct Refusing : ChildWindow {
        void closeEvent(QCloseEvent* event) override { event->ignore(); }
    };
    QPointer<ChildWindow> child = new Refusing;
    child->setOpenedBy(item);
    main.showChild(child);
    EXPECT_FALSE(child->close());
    processDeletes();
    ASSERT_FALSE(child.isNull());
    EXPECT_FALSE(item->isEnabled());
    delete child;
    EXPECT_TRUE(item->isEnabled());
}

TEST_F(ChildWindows, AnEditWindowDisablesItsListUntilItCloses) {
    auto* list = new ChildWindow;
    main.showChild(list);
    QPointer<ChildWindow> editor = new ChildWindow;
    QAction* other = main.menuBar()->addAction("&Bandeja de Entrada");
    editor->setOpener(list);
    editor->disableWhileOpen(other);
    main.showChild(editor);
    EXPECT_FALSE(list->isEnabled());
    EXPECT_FALSE(other->isEnabled());
    editor->close();
    processDeletes();
    EXPECT_TRUE(editor.isNull());
    EXPECT_TRUE(list->isEnabled());
    EXPECT_TRUE(other->isEnabled());
}

TEST_F(ChildWindows, AFixedClientAreaHasTheGivenSizeInsideItsFrame) {
    auto* login = new ChildWindow;
    login->setWindowTitle("Inicio de Sesion");
    login->setFixedClientSize(209, 161);
    main.showChild(login);
    EXPECT_EQ(login->clientSize(), QSize(209, 161));
    EXPECT_GT(login->height(), 161); // a caption bar above the client area
    EXPECT_EQ(login->minimumSize(), login->maximumSize());
    EXPECT_FALSE(login->windowFlags() & Qt::WindowMaximizeButtonHint);

    // Placed by the start-up formulas, in the MDI area's coordinates.
    const QPoint at = centredOffset(main.logoAreaSize(), login->size());
    login->move(at);
    EXPECT_EQ(login->pos(), at);
}

TEST_F(ChildWindows, AMaximisedWindowsContentsFollowTheArea) {
    auto* query = new ChildWindow;
    query->setClientSize(400, 300);
    main.showChild(query);
    query->showMaximized();
    QCoreApplication::processEvents();
    EXPECT_EQ(query->geometry(), main.mdiArea()->viewport()->rect());
    EXPECT_GT(query->clientSize().width(), 600);
    main.resize(900, 650);
    QCoreApplication::processEvents();
    EXPECT_EQ(query->geometry(), main.mdiArea()->viewport()->rect());
    query->showNormal();
    QCoreApplication::processEvents();
    EXPECT_EQ(query->clientSize(), QSize(400, 300));
}

TEST_F(ChildWindows, NewWindowsOpenInsideTheAreaWhateverIsOpenAlready) {
    main.resize(1280, 800);
    QCoreApplication::processEvents();
    const QRect area = main.mdiArea()->viewport()->rect();
    QList<ChildWindow*> windows;
    for (int i = 0; i < 12; ++i) {
        auto* w = new ChildWindow;
        w->setWindowTitle(QStringLiteral("Ventana %1").arg(i));
        if (i % 2)
            w->setFixedClientSize(500 + 20 * i, 380);
        else
            w->setClientSize(700, 450);
        main.showChild(w);
        windows << w;
    }
    // One taller than the area is made to fit; a fixed one keeps its corner in.
    auto* tall = new ChildWindow;
    tall->setClientSize(600, 2000);
    main.showChild(tall);
    auto* wide = new ChildWindow;
    wide->setFixedClientSize(3000, 200);
    main.showChild(wide);
    QCoreApplication::processEvents();
    for (ChildWindow* w : windows)
        EXPECT_TRUE(area.contains(w->geometry())) << w->windowTitle().toStdString();
    EXPECT_TRUE(area.contains(tall->geometry()));
    EXPECT_EQ(wide->pos(), QPoint(0, wide->pos().y()));
    EXPECT_LE(wide->geometry().bottom(), area.bottom());

    // Moved after it is shown, a window stays inside too.
    struct Case {
        QPoint to, at;
    } cases[] = {
        {{-50, -50}, {0, 0}},
        {{5000, 5000}, {area.width() - windows[1]->width(), area.height() - windows[1]->height()}},
        {{30, 40}, {30, 40}}};
    for (const Case& c : cases) {
        moveInsideArea(windows[1], c.to);
        EXPECT_EQ(windows[1]->pos(), c.at);
    }
    // Widened only while it still fits.
    const int width = windows[1]->width();
    EXPECT_TRUE(widenInsideArea(windows[1], 100));
    EXPECT_EQ(windows[1]->width(), width + 100);
    EXPECT_EQ(windows[1]->minimumSize(), windows[1]->maximumSize());
    EXPECT_TRUE(area.contains(windows[1]->geometry()));
    EXPECT_FALSE(widenInsideArea(windows[1], area.width()));
    EXPECT_EQ(windows[1]->width(), width + 100);
}

// --- geometry -----------------------------------------------------------------

TEST(Geometry, DivTruncatesTowardZero) {
    struct Case {
        int dividend, divisor, quotient;
    };
    for (const Case c : {Case{7, 2, 3}, Case{-7, 2, -3}, Case{7, -2, -3}, Case{-1, 2, 0},
                         Case{0, 2, 0}, Case{1024 + 768 - 600 - 161, 2, 515}})
        EXPECT_EQ(truncatingDiv(c.dividend, c.divisor), c.quotient)
            << c.dividend << " div " << c.divisor;
    // A login taller than the logo lands above it: (390 - 400) div 2 = -5.
    EXPECT_EQ(centredOffset(QSize(737, 390), QSize(217, 400)), QPoint(260, -5));
}

// --- timers -------------------------------------------------------------------

TEST(Timers, AHandlerShowingAModalDialogIsNotReenteredByItsTicksNorByADirectCall) {
    QTimer tmrMensajeria;
    tmrMensajeria.setInterval(1);
    QTimer tmrSesion; // another handler that runs the first one "once at once"
    tmrSesion.setInterval(1);
    int entries = 0;
    int inside = 0;
    int deepest = 0;
    int sessionTicks = 0;
    TimerHandler* mensajeria = nullptr;
    mensajeria = new TimerHandler(&tmrMensajeria, [&] {
        ++entries;
        ++inside;
        deepest = std::max(deepest, inside);
        if (entries == 1) {
            // The modal question runs the event loop while it waits: the other
            // timer goes on ticking and calls this handler directly.
            QEventLoop modal;
            QObject::connect(&tmrSesion, &QTimer::timeout, &modal, [&] {
                if (sessionTicks >= 5)
                    modal.quit();
            });
            modal.exec();
        }
        --inside;
    });
    QObject::connect(&tmrSesion, &QTimer::timeout, [&] {
        ++sessionTicks;
        mensajeria->run();
    });
    QEventLoop loop;
    QObject::connect(&tmrSesion, &QTimer::timeout, &loop, [&] {
        if (entries >= 3)
            loop.quit();
    });
    tmrMensajeria.start();
    tmrSesion.start();
    loop.exec();
    EXPECT_EQ(deepest, 1);
    EXPECT_GE(sessionTicks, 5);
    EXPECT_FALSE(mensajeria->isRunning());
}

TEST(Timers, AHandlerThatThrowsRunsAgainOnTheNextTick) {
    QTimer timer;
    timer.setInterval(1);
    int entries = 0;
    QEventLoop loop;
    new TimerHandler(&timer, [&] {
        if (++entries == 2)
            loop.quit();
        throw std::runtime_error("Tabla DAT_MSJ no disponible");
    });
    ScriptedDialogs dialogs;
    dialogs.expectError("Tabla DAT_MSJ no disponible").expectError("Tabla DAT_MSJ no disponible");
    timer.start();
    loop.exec();
    timer.stop();
    EXPECT_EQ(entries, 2);
}
