#pragma once
// What the internal-message windows share: the placement of a window over
// its owner, and the two list windows (outbox and inbox) with their search.
// The lists are ListWindows over a dataset of their own that place their
// controls by their own rule (FormResize); the search is a SearchWindow with a
// grid of results.
//
//   ShowOver(this, editor);                          // in this window's MDI area, centred on it

#include "common/MaintenanceWindows.h"
#include "data/Connection.h"
#include "data/Dataset.h"
#include "ui/ChildWindow.h"
#include "ui/DataControls.h"

#include <QPointer>
#include <QString>

class QAction;
class QComboBox;
class QLabel;
class QMdiArea;
class QPushButton;

// Shows `child` in the MDI area of `owner` (a main window's area or the area
// of the child window `owner` sits in), centred on `owner`.
void ShowOver(QWidget* owner, tallora::ui::ChildWindow* child);

// Closes a window that may already be gone.
void CloseIfOpen(QWidget* window);

class TMessageSearch;

// The outbox and the inbox: a grid over the user's messages, first, previous,
// next and last, the form's two action buttons (addButton) at the bottom
// right and the "Buscar" pop-up item of the grid. The windows keep their
// layout by the rule of the list windows (FormResize).
class TMessageList : public ListWindow {
    Q_OBJECT
public:
    TMessageList(tallora::data::Connection& connection, const QString& caption,
                 QWidget* parent = nullptr);

    tallora::data::Connection& Conexion;
    int IDU_Act = 0;
    int IDA_MSJ = 0;
    QString SIS_BD1;
    QString SIS_BD2;

    tallora::data::Dataset& DAT_MSJ; // the listed messages, the list's own dataset
    QAction* Buscar1;                // the grid's pop-up item

    virtual void Buscar1Click() = 0;
    void FormResize();

    // The search window while it is open.
    QPointer<TMessageSearch> search;

protected:
    // Windows opened from this one, closed with it.
    void closeWithThis(QWidget* window) { dependents_.append(window); }
    void closeEvent(QCloseEvent* event) override;

private:
    QList<QPointer<QWidget>> dependents_;
};

// "Buscar - Mensaje": finds the user's messages by id or by a text the subject
// contains, and moves the owning list to the one chosen. The subject is typed
// in the search's value box (txtValor, here txtAsunto), the id in a spin edit
// beside it.
class TMessageSearch : public SearchWindow {
    Q_OBJECT
public:
    explicit TMessageSearch(TMessageList& owner, QWidget* parent = nullptr);

    QComboBox* cbxBuscarpor; // 0 "ID. Mensaje", 1 "Asunto"
    tallora::ui::SpinEdit* speIDMensaje;
    QLineEdit* txtAsunto; // txtValor
    tallora::ui::Grid* grdDatos;
    QPushButton* cmdSeleccionar;
    tallora::data::Dataset Resultado; // the messages found

    void FormCreate();
    void cbxBuscarporClick();
    void cmdBuscarClick() override;
    void cmdSeleccionarClick();

protected:
    // The messages of the owning list's user that the search may show: a
    // SELECT of ID_MSJ, FCH_MSJ, HRA_MSJ and AST_MSJ ending in a WHERE clause
    // with one placeholder, the user, to which the search adds its condition.
    virtual QString searchBase() const = 0;

    QPointer<TMessageList> owner_;
};
