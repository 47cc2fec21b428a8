/*
 * Lists the 606 expense classes and opens the accounts of the current one. The class row is put in
 * edit only to serve as the document of the editor, which receives its key and description as
 * plain values.
 */
#include "accounting/CON_MCGC.h"

#include "accounting/CON_MCGC2.h"
#include "accounting/CON_MEN.h"
#include "accounting/DAT_CON.h"
#include "ui/Dialogs.h"

namespace tallora::accounting {

using namespace tallora;

TfrmMan_CGC::TfrmMan_CGC(TfrmMen_Con& main, QWidget* parent)
    : ListWindow(QStringLiteral("Mantenimiento - Clasificacion (606)"), *main.data().DAT_CGC,
                 {{"ID_CGC", "Codigo", 60}, {"DSC_CGC", "Descripcion", 420}}, parent),
      main_(main) {
    setObjectName(QStringLiteral("frmMan_CGC"));
    setClientSize(540, 330);
    // Hides the four navigation buttons of the base list, leaving movement between classes to the
    // list itself.
    for (QPushButton* b : {cmdPrimero, cmdAnterior, cmdSiguiente, cmdUltimo})
        b->hide();
    cmdEditar = addButton(QStringLiteral("&Editar"), [this] { cmdEditarClick(); });
}

TfrmMan_CGC2* TfrmMan_CGC::cmdEditarClick() {
    if (dataset().isEmpty()) {
        ui::info(QStringLiteral("No hay Clasificaciones (606) para EDITAR"), this);
        return nullptr;
    }
    // The class's row is the document whose lines are its accounts; it is
    // not written, and goes back to browse when the editor closes.
    dataset().edit();
    TfrmMan_CGC2* editor = nullptr;
    try {
        editor = new TfrmMan_CGC2(main_, dataset().field("ID_CGC").asInt(),
                                  dataset().field("DSC_CGC").asString());
    } catch (...) {
        // The editor that would have ended the edit was never built, so the class row is taken
        // back to browse here before the exception goes on.
        dataset().cancel();
        throw;
    }
    openEditor(editor, QStringLiteral("Cuentas de Gastos - Clasificacion (606) - Edicion"));
    return editor;
}

} // namespace tallora::accounting
