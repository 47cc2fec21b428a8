#pragma once
// ChildWindow: the base of the forms shown inside a main window's MDI area.
// The form is the subwindow itself, so close() (or the frame's close button)
// runs closeEvent and then deletes the window. Controls go on body(), the
// client area.
//
//   class TfrmMan_CTC2 : public tallora::ui::ChildWindow {
//   public:
//       TfrmMan_CTC2() {
//           setWindowTitle("Catalogo de Cuentas - Editar");
//           setFixedClientSize(420, 310);
//           auto* cmdAceptar = new QPushButton("&Aceptar", body());
//           ...
//       }
//   protected:
//       void closeEvent(QCloseEvent* e) override {   // FormClose
//           ...;
//           ChildWindow::closeEvent(e);
//       }
//   };
//
//   auto* list = new TfrmMan_CTC;
//   list->setOpenedBy(Catalogo1);                   // menu item off while open
//   mainWindow->showChild(list);
//   auto* editor = new TfrmMan_CTC2;
//   editor->setOpener(list, &data.DAT_CTC);         // list off while open; pending edit cancelled
//   on close mainWindow->showChild(editor);
//
// The rules also exist as free functions for any window (a QObject whose
// destruction ends the rule).

#include <QMdiSubWindow>

class QAction;

namespace tallora::data {
class Dataset;
}

namespace tallora::ui {

class ChildWindow : public QMdiSubWindow {
    Q_OBJECT
public:
    explicit ChildWindow(QWidget* parent = nullptr);

    // The client area, where the form's controls go.
    QWidget* body() const { return body_; }

    // The client area's size, whatever the frame around it.
    void setClientSize(int width, int height);
    // A client area the user cannot resize; the frame keeps only the close
    // button. Call it before the window is shown.
    void setFixedClientSize(int width, int height);
    // Either size is where the window starts: shown, a window whose controls
    // need more room (its layout's minimum) grows to give it to them.
    QSize clientSize() const;

    // The item that opened this window: disabled now, enabled again when the
    // window closes, so the window is open at most once.
    void setOpenedBy(QAction* item);
    // Another item or window kept disabled while this window is open.
    void disableWhileOpen(QAction* item);
    void disableWhileOpen(QWidget* widget);
    // The list window this edit window was opened from: disabled while this
    // window is open; when it closes, a pending edit or insert of `dataset`
    // (when given) is cancelled and the list enabled again.
    void setOpener(QWidget* list, data::Dataset* dataset = nullptr);

signals:
    // The window accepted its close (it deletes itself later): the moment the
    // rules above give back what they took.
    void closed();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void applyClientSize();
    void growToContents();

    QWidget* body_;
    QSize clientSize_;
    QMargins appliedFrame_;
    bool fixedSize_ = false;
};

// Keeps `item` (or `widget`) disabled until `window` is destroyed.
void disableWhileOpen(QObject* window, QAction* item);
void disableWhileOpen(QObject* window, QWidget* widget);
// Keeps `opener` disabled until `window` is destroyed; then cancels a pending
// edit or insert of `dataset` (when given) and enables `opener`.
void disableOpenerWhileOpen(QObject* window, QWidget* opener, data::Dataset* dataset = nullptr);

} // namespace tallora::ui
