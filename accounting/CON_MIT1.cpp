/*
 * Lists the stored IT-1 returns, with commands to edit, delete, print and search, and starts new
 * ones. The list and the form for a new return share the data module's DAT_IT1: the commands act
 * on its current row, while OpenNewIt1Return() appends a row that stays pending until the form
 * saves it or closes.
 */
#include "accounting/CON_MIT1.h"

#include "accounting/CON_BIT1.h"
#include "accounting/CON_MEN.h"
#include "accounting/CON_MIT12.h"
#include "accounting/DAT_CON.h"
#include "ui/Dialogs.h"

namespace tallora::accounting {

using namespace tallora;

TfrmMan_IT1::TfrmMan_IT1(TfrmMen_Con& main, QWidget* parent)
    : ListWindow(QStringLiteral("Mantenimiento - Formulario IT1"), *main.data().DAT_IT1,
                 {{"ID_IT1", "ID#", 60},
                  {"FCH_IT1", "Fecha", 80},
                  {"MES_IT1", "Prd. Mes", 100},
                  {"PRD_IT1", "Periodo", 80}},
                 parent),
      main_(main) {
    setObjectName(QStringLiteral("frmMan_IT1"));
    setClientSize(520, 340);
    cmdEditar = addButton(QStringLiteral("&Editar"), [this] { cmdEditarClick(); });
    cmdEliminar = addButton(QStringLiteral("E&liminar"), [this] { cmdEliminarClick(); });
    cmdImprimir = addButton(QStringLiteral("&Imprimir"), [this] { cmdImprimirClick(); });
    addPopupItem(QStringLiteral("Buscar"), [this] { BuscarClick(); });
}

TfrmMan_IT12* TfrmMan_IT1::cmdEditarClick() {
    data::Dataset& it1 = dataset();
    if (it1.isEmpty()) {
        ui::error(QStringLiteral("No hay Formularios IT1 para EDITAR"), this);
        return nullptr;
    }
    // Passes a function that builds the form, so editCurrentRow() decides when it is created.
    return editCurrentRow(QStringLiteral("Formulario IT1 - Edicion"),
                          [this] { return new TfrmMan_IT12(main_); });
}

void TfrmMan_IT1::cmdEliminarClick() {
    data::Dataset& it1 = dataset();
    if (it1.isEmpty()) {
        ui::error(QStringLiteral("No hay Formularios IT1 para ELIMINAR"), this);
        return;
    }
    deleteCurrentRow(QStringLiteral("Esta seguro que quiere eliminar este Formulario IT1?"),
                     [id = it1.field("ID_IT1").asInt()](data::Connection& db) {
                         db.exec(QStringLiteral("DELETE FROM IT1_DTA WHERE COD_IT1=?"), {id});
                     });
}

void TfrmMan_IT1::cmdImprimirClick() {
    data::Dataset& it1 = dataset();
    if (it1.isEmpty()) {
        ui::error(QStringLiteral("No hay Formularios IT1 para IMPRIMIR"), this);
        return;
    }
    PrintIt1Return(main_, it1.field("ID_IT1").asInt());
}

void TfrmMan_IT1::BuscarClick() {
    openChild(new TfrmBus_IT1(dataset()));
}

TfrmMan_IT12* OpenNewIt1Return(TfrmMen_Con& main) {
    data::Dataset& it1 = *main.data().DAT_IT1;
    // Read once, so date, year and month agree even around midnight. In March, COD_MES gets 3.
    const QDate today = QDate::currentDate();
    it1.append();
    it1.setValue("FCH_IT1", today);
    it1.setValue("PAN_IT1", QString::number(today.year()));
    it1.setValue("COD_MES", today.month());
    it1.setValue("PRD_IT1", QString());
    for (const It1Box& box : It1Boxes())
        it1.setValue(QString::fromLatin1(box.column), data::Money());
    it1.setValue("COD_EDM", 0);
    TfrmMan_IT12* form = nullptr;
    try {
        form = new TfrmMan_IT12(main);
    } catch (...) {
        // The closed handler below is not connected yet, so the pending row must be cancelled
        // here.
        it1.cancel();
        throw;
    }
    form->setWindowTitle(QStringLiteral("Formulario de IT1 - Generar"));
    form->setOpenedBy(main.FormulariodeIT11);
    // Closed without "&Aceptar", the form leaves no return behind.
    QObject::connect(form, &ui::ChildWindow::closed, &main, [&it1] {
        // After a save the dataset is back in Browse and nothing is cancelled.
        if (it1.state() != data::DatasetState::Browse)
            it1.cancel();
    });
    main.showChild(form);
    form->totales();
    return form;
}

} // namespace tallora::accounting
