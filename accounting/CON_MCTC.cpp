/*
 * Lists the chart of accounts and leads to its editor, search and report, while a change of state
 * is made here without the editor. Adding and editing open TfrmMan_CTC2 on the list's own DAT_CTC
 * row and then call startNew or startEdit, which set up what the editor remembers about the
 * superior and the code. Accounts with IMD_CTC 1 are kept from both editing and state changes. A
 * new state is saved together with the account's mirror copy.
 */
#include "accounting/CON_MCTC.h"

#include "accounting/CON_MCTC2.h"
#include "accounting/CON_MEN.h"
#include "accounting/DAT_CON.h"
#include "data/Transaction.h"
#include "report/ReportEngine.h"
#include "ui/Dialogs.h"

namespace tallora::accounting {

using namespace tallora;

TfrmMan_CTC::TfrmMan_CTC(TfrmMen_Con& main, QWidget* parent)
    : ListWindow(QStringLiteral("Mantenimiento - Catalogo de Cuentas"), *main.data().DAT_CTC,
                 {{"IDN_CTC", "Codigo", 110},
                  {"NOM_CTC", "Nombre", 220},
                  {"CSP_CTC", "Cuenta Superior", 180},
                  {"CLS_CTC", "Clase de Cuenta", 110},
                  {"TPO_CTC", "Tipo de Cuenta", 105},
                  {"NIV_CTC", "Nivel", 45},
                  {"EST_CTC", "Estado", 50}},
                 parent),
      main_(main) {
    setObjectName(QStringLiteral("frmMan_CTC"));
    setClientSize(820, 420);
    cmdAgregar = addButton(QStringLiteral("&Agregar"), [this] { cmdAgregarClick(); });
    cmdEditar = addButton(QStringLiteral("&Editar"), [this] { cmdEditarClick(); });
    cmdEstado = addButton(QStringLiteral("E&stado"), [this] { cmdEstadoClick(); });
    cmdImprimir = addButton(QStringLiteral("&Imprimir"), [this] { cmdImprimirClick(); });
    addPopupItem(QStringLiteral("Buscar"), [this] { BuscarClick(); });
}

void TfrmMan_CTC::cmdAgregarClick() {
    TfrmMan_CTC2* editor = editNewRow(
        QStringLiteral("Catalogo de Cuentas - Agregar"),
        [](data::Dataset& ctc) {
            // A new account starts active and modifiable; IMD_CTC 0 is what lets cmdEditarClick
            // and cmdEstadoClick accept it later.
            ctc.setValue("EST_CTC", "AC");
            ctc.setValue("IMD_CTC", 0);
            ctc.setValue("TIP_CTC", 2);
        },
        [this] { return new TfrmMan_CTC2(main_); });
    editor->startNew();
}

void TfrmMan_CTC::cmdEditarClick() {
    data::Dataset& ctc = dataset();
    if (ctc.isEmpty()) {
        ui::info(QStringLiteral("No hay Cuentas para EDITAR"), this);
        return;
    }
    if (ctc.field("IMD_CTC").asInt() == 1) {
        ui::warning(QStringLiteral("Esta Cuenta es INMODIFICABLE"), this);
        return;
    }
    // startEdit has to follow the opening, as it fills the superior's code and name, which are not
    // bound to the row.
    editCurrentRow(QStringLiteral("Catalogo de Cuentas - Editar"), [this] {
        return new TfrmMan_CTC2(main_);
    })->startEdit();
}

void TfrmMan_CTC::cmdEstadoClick() {
    data::Dataset& ctc = dataset();
    if (ctc.isEmpty())
        return;
    if (ctc.field("IMD_CTC").asInt() == 1) {
        ui::warning(QStringLiteral("Esta Cuenta es INMODIFICABLE"), this);
        return;
    }
    // Closed is final in this window: CE is turned away before the toggle, which would otherwise
    // make it active, as it takes any state but AC to AC.
    if (ctc.field("EST_CTC").asString() == QLatin1String("CE")) {
        ui::info(QStringLiteral("Esta Cuenta esta Cerrada"), this);
        return;
    }
    // The row is already in edit mode when the question is asked, so a No has to cancel it.
    ctc.edit();
    const bool toActive = ctc.field("EST_CTC").asString() != QLatin1String("AC");
    const QString question =
        toActive ? QStringLiteral("Esta seguro que quiere modificar el estado a Activo?")
                 : QStringLiteral("Esta seguro que quiere modificar el estado a Inactivo?");
    // A No writes nothing: posting the unchanged row would still raise the
    // chart's change flag.
    if (!ui::confirm(question, this)) {
        ctc.cancel();
        return;
    }
    ctc.setValue("EST_CTC", toActive ? "AC" : "IC");
    // The twin takes the state with it: both books list the same accounts.
    data::Connection& db = main_.connection();
    const int id = ctc.field("ID_CTC").asInt();
    // Row and twin are written in one transaction; if the twin's save fails, the account's new
    // state is not kept either.
    data::Transaction::retrying(db, [&] {
        ctc.post();
        MirrorSave(db, AccountMirror, id, data::DatasetState::Edit);
    });
}

std::unique_ptr<report::ReportEngine> TfrmMan_CTC::report() const {
    auto engine = std::make_unique<report::ReportEngine>(main_.Wdir);
    // The caller owns the engine, which is bound to the list's dataset rather than to a query of
    // its own.
    engine->open(QStringLiteral("rptCTC"));
    engine->bind(QStringLiteral("DAT_CTC"), dataset());
    return engine;
}

void TfrmMan_CTC::cmdImprimirClick() {
    report()->preview(this);
}

void TfrmMan_CTC::BuscarClick() {
    // Codes can have up to 19 digits, more than a 32-bit number holds, hence the Int64 search.
    auto* search = new CodeSearchWindow(QStringLiteral("Buscar - Catalogo de Cuentas"),
                                        QStringLiteral("Cod. Cuenta:"), dataset(),
                                        QStringLiteral("IDN_CTC"), CodeSearchWindow::Kind::Int64);
    search->setObjectName(QStringLiteral("frmBus_CTC"));
    openChild(search);
}

} // namespace tallora::accounting
