#pragma once
// The multiple-document main window of every program.
//
//   class TfrmMen_ITG : public tallora::ui::MdiMainWindow {
//       TfrmMen_ITG() {
//           setLogoFile(folder + "/Datos/Imagenes/logo.bmp");               // imgLogo
//           stbMensajeria = addStatusPanels({{"Ultimo Mensaje: No hay Mensajes", 365},
//                                            {"Menjs. no Leidos: 0", 120}}, 135);
//           stbIntegrador = addStatusPanels({{"Usuario:", 270}, {"Fecha:", 105},
//                                            {"Hora:", 110}}, 225);
//           ... menus on menuBar() ...
//           setTopMenusEnabled(menuBar(), false, 2);                       // estmenu
//       }
//   };
//
// Child windows are ChildWindow (ChildWindow.h), shown with showChild().

#include <QImage>
#include <QList>
#include <QMainWindow>
#include <QMdiArea>
#include <QString>
#include <future>

class QLabel;
class QMenuBar;
class QVBoxLayout;

namespace tallora::ui {

class ChildWindow;

// `image` in the format the screen draws: premultiplied alpha when it has
// alpha, else 32-bit RGB; what it shows is unchanged.
QImage drawableImage(QImage image);

// The picture of `file` when it is an uncompressed 32-bit bitmap of opaque
// pixels stored top to bottom (the logo as installed), as a view of the
// file's pages: nothing decoded, no memory of its own; a null image for any
// other file.
QImage mappedBitmap(const QString& file);

// The MDI client area, with a logo drawn behind the children: centred and
// scaled proportionally to fill the area.
class LogoMdiArea : public QMdiArea {
    Q_OBJECT
public:
    explicit LogoMdiArea(QWidget* parent = nullptr);
    ~LogoMdiArea() override;
    void setLogo(const QImage& logo);
    // The picture in `file`: a bitmap mappedBitmap() takes is drawn from the
    // file at once; any other picture is read on a worker thread while the
    // program goes on (a logo takes longer to decode than the main window
    // takes to build): the area is drawn without it until it is read, then
    // with it. logo() and logoRect() wait for the reading. A file that cannot
    // be read leaves no logo.
    void setLogoFile(const QString& file);
    // How long a mapped logo is drawn from its file before the area takes a copy.
    static constexpr int MappedLogoCopiedAfterMs = 2000;
    QImage logo() const;
    // Where the logo is drawn in the viewport's coordinates.
    QRect logoRect() const;
    // Whether a paint of the area has drawn the logo yet.
    bool logoDrawn() const { return drawn_; }
    // Whether the logo is as the screen will show it: drawn, or read and
    // repainted where the area shows (nothing of it, when the children
    // cover the whole area), or not readable.
    bool logoSettled() const { return drawn_ || settled_; }

signals:
    // The reading ended and the area was repainted with what it read.
    void logoRead();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Takes the picture read, if the reading has ended or `wait`.
    void takeLogoRead(bool wait) const;

    mutable QImage logo_;
    mutable std::future<QImage> reading_;
    bool drawn_ = false;
    bool settled_ = false;
};

// A status bar of fixed-width panels. With a margin, the first panel follows
// the bar's width (its width is the bar's width less the margin).
class StatusPanels : public QWidget {
    Q_OBJECT
public:
    struct Panel {
        QString text;
        int width = 0;
    };
    explicit StatusPanels(const QList<Panel>& panels, int firstPanelMargin = -1,
                          QWidget* parent = nullptr);

    int count() const { return int(labels_.size()); }
    QString text(int panel) const;
    void setText(int panel, const QString& text);
    int panelWidth(int panel) const;
    void setPanelWidth(int panel, int width);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QList<QLabel*> labels_;
    int firstPanelMargin_;
};

class MdiMainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MdiMainWindow(QWidget* parent = nullptr);

    LogoMdiArea* mdiArea() const { return mdiArea_; }
    void setLogo(const QImage& logo) { mdiArea_->setLogo(logo); }
    void setLogoFile(const QString& file) { mdiArea_->setLogoFile(file); }
    // The size of the logo picture's control: the client area under the menu
    // and above the status bars (what the placement formulas call the logo's height).
    QSize logoAreaSize() const;

    // Adds a status bar below the client area and below those added before.
    StatusPanels* addStatusPanels(const QList<StatusPanels::Panel>& panels,
                                  int firstPanelMargin = -1);

    // Client area (below the menu, status bars included) of w by h that the
    // user cannot resize; the maximise button goes. Call it before showing.
    void setFixedClientSize(int width, int height);

    // Shows `child` in the MDI area.
    void showChild(ChildWindow* child);

private:
    LogoMdiArea* mdiArea_;
    QVBoxLayout* layout_;
};

// Enables or disables the top menu items 0 to lastIndex (the forms' `estmenu`).
// Throws std::out_of_range for an index the menu bar does not have.
void setTopMenusEnabled(QMenuBar* menuBar, bool enabled, int lastIndex);
bool isTopMenuEnabled(QMenuBar* menuBar, int index);

} // namespace tallora::ui
