/*
 * Lists the asset classes and opens the selected one in the editor of its depreciation brackets,
 * with "&Editar" as the button it adds.
 */
#include "assets/CDA_MTDD.h"

#include "assets/CDA_MTDD2.h"
#include "assets/DAT_CDA.h"
#include "ui/Dialogs.h"

namespace tallora::assets {

using namespace tallora;

TfrmMan_TDD::TfrmMan_TDD(AssetsContext main, QWidget* parent)
    : ListWindow(QStringLiteral("Mantenimiento - Tabla de Depreciaciones"), *main.data().ACT_CLS,
                 {{"ID_CLS", "ID#", 50}, {"DSC_CLS", "Clasificacion", 200}}, parent),
      main_(main) {
    setObjectName(QStringLiteral("frmMan_TDD"));
    setClientSize(360, 320);
    cmdEditar = addButton(QStringLiteral("&Editar"), [this] { cmdEditarClick(); });
    useBottomButtonsRule();
}

TfrmMan_TDD2* TfrmMan_TDD::cmdEditarClick() {
    if (dataset().isEmpty()) {
        ui::error(QStringLiteral("No hay Tablas de Depreciaciones para EDITAR"), this);
        return nullptr;
    }
    // The editor is passed as a factory, not built beforehand, because TfrmMan_TDD2 expects the
    // class row to be in edit state already.
    return editCurrentRow(QStringLiteral("Tabla de Depreciaciones - Edicion"),
                          [this] { return new TfrmMan_TDD2(main_); });
}

} // namespace tallora::assets
