#pragma once
// The three maintenance windows every module repeats, each a small base:
//
//  ListWindow   "Mantenimiento - <X>": a read-only grid on the data module's
//               dataset, first/prior/next/last, the action buttons along the
//               bottom right, and a pop-up menu (usually "Buscar").
//  EditWindow   "<X> - Creacion/Edicion": the form's controls above "&Aceptar"
//               and "&Cancelar"; the list stays disabled while it is open and an
//               unsaved edit is cancelled when it closes.
//  SearchWindow "Buscar - <X>": one value and "&Buscar" (Enter runs it).
//
// A form derives from one, lays out its own controls and fills in its handlers.

#include "ui/ChildWindow.h"
#include "ui/DataControls.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <functional>

class QHBoxLayout;
class QMdiArea;
class QMenu;

// The MDI area `window` sits in (none for a top-level window).
QMdiArea* mdiAreaOf(QWidget* window);
// Shows `child` in the MDI area of `window`.
void showBeside(QWidget* window, tallora::ui::ChildWindow* child);

class ListWindow : public tallora::ui::ChildWindow {
    Q_OBJECT
public:
    ListWindow(const QString& caption, tallora::data::Dataset& dataset,
               const QList<tallora::data::GridColumn>& columns, QWidget* parent = nullptr);

    tallora::data::Dataset& dataset() const { return dataset_; }
    tallora::ui::Grid* grdDatos;
    QPushButton* cmdPrimero;
    QPushButton* cmdAnterior;
    QPushButton* cmdSiguiente;
    QPushButton* cmdUltimo;
    QMenu* ppmDatos;

    QPushButton* addButton(const QString& caption, std::function<void()> handler);
    QAction* addPopupItem(const QString& caption, std::function<void()> handler);
    // Shows `editor` as this list's edit window: the list is disabled until it closes.
    void openEditor(tallora::ui::ChildWindow* editor, const QString& caption);
    // Shows another child (a search window) beside the list.
    void openChild(tallora::ui::ChildWindow* child);

private:
    tallora::data::Dataset& dataset_;
    QHBoxLayout* buttons_;
};

class EditWindow : public tallora::ui::ChildWindow {
    Q_OBJECT
public:
    explicit EditWindow(tallora::data::Dataset& dataset, QWidget* parent = nullptr);

    tallora::data::Dataset& dataset() const { return dataset_; }
    QFormLayout* fields() const { return fields_; }
    QPushButton* cmdAceptar;
    QPushButton* cmdCancelar;

    virtual void cmdAceptarClick() = 0;
    void cmdCancelarClick() { close(); }

private:
    tallora::data::Dataset& dataset_;
    QFormLayout* fields_;
};

class SearchWindow : public tallora::ui::ChildWindow {
    Q_OBJECT
public:
    SearchWindow(const QString& caption, const QString& label, QWidget* parent = nullptr);

    QLineEdit* txtValor; // digits only unless the form says otherwise
    QPushButton* cmdBuscar;

    virtual void cmdBuscarClick() = 0;
};

// A fresh change stamp: 1 to 10000000, never the previous one.
int NewChangeStamp(int previous);
