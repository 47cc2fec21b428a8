#include "accounting/CON_MCRE.h"

#include "accounting/CON_BCRE.h"
#include "accounting/CON_MCRE2.h"
#include "accounting/CON_MEN.h"
#include "accounting/DAT_CON.h"
#include "services/journalview/GEN_CDRO.h"
#include "data/Transaction.h"
#include "posting/JournalMirror.h"
#include "ui/Dialogs.h"

#include <QMenu>

namespace tallora::accounting {

using namespace tallora;

TfrmMan_CRE::TfrmMan_CRE(TfrmMen_Con& main, QWidget* parent)
    : ListWindow(QStringLiteral("Mantenimiento - Cierre Contable"), *main.data().DAT_CRE,
                 {{"ID_CRE", "ID#", 60},
                  {"FCH_CRE", "Fecha", 90, data::DisplayFormat::Date},
                  {"NTS_CRE", "Notas", 330}},
                 parent),
      main_(main) {
    setObjectName(QStringLiteral("frmMan_CRE"));
    setClientSize(560, 340);
    cmdEditar = addButton(QStringLiteral("&Editar"), [this] { cmdEditarClick(); });
    cmdEliminar = addButton(QStringLiteral("E&liminar"), [this] { cmdEliminarClick(); });
    cmdGenerar = addButton(QStringLiteral("&Generar"), [this] { cmdGenerarClick(); });
    Buscar1 = addPopupItem(QStringLiteral("Buscar"), [this] { BuscarClick(); });
    QMenu* ver = ppmDatos->addMenu(QStringLiteral("Ver"));
    EntradadeDiario1 = ver->addAction(QStringLiteral("Entrada de Diario"));
    connect(EntradadeDiario1, &QAction::triggered, this, &TfrmMan_CRE::EntradadeDiario1Click);
}

void TfrmMan_CRE::cmdGenerarClick() {
    data::Dataset& cre = dataset();
    cre.append();
    cre.setValue(QStringLiteral("FCH_CRE"), QDate::currentDate());
    cre.setValue(QStringLiteral("COD_DRO"), 0);
    cre.setValue(QStringLiteral("BLQ_CRE"), 1);
    cre.setValue(QStringLiteral("NTS_CRE"), QString());
    TfrmMan_CRE2* form = nullptr;
    try {
        form = new TfrmMan_CRE2(main_);
    } catch (...) {
        cre.cancel();
        throw;
    }
    openEditor(form, QStringLiteral("Cierre Contable - Generacion"));
}

void TfrmMan_CRE::cmdEditarClick() {
    data::Dataset& cre = dataset();
    if (cre.isEmpty()) {
        ui::error(QStringLiteral("Cierres Contables para EDITAR"), this);
        return;
    }
    cre.edit();
    TfrmMan_CRE2* form = nullptr;
    try {
        form = new TfrmMan_CRE2(main_);
    } catch (...) {
        cre.cancel();
        throw;
    }
    openEditor(form, QStringLiteral("Cierre Contable - Edicion"));
}

void TfrmMan_CRE::cmdEliminarClick() {
    data::Dataset& cre = dataset();
    if (cre.isEmpty()) {
        ui::error(QStringLiteral("Cierres Contables para ELIMINAR"), this);
        return;
    }
    data::Connection& db = main_.connection();
    const int id = cre.field("ID_CRE").asInt();
    const QDate date = cre.field("FCH_CRE").asDate();
    // Only the latest close goes: an earlier one would leave the later
    // close's period starting after a gap nobody closed. Outside book 1 the
    // closes copied from the other book are a chain apart from this book's
    // own (IDC_DOC 0): each is checked against its own chain.
    const int book =
        db.scalar(QStringLiteral("SELECT CON_PMT FROM DAT_PMT ORDER BY ID_PMT LIMIT 1")).toInt();
    const bool own = cre.field("IDC_DOC").asInt() == 0;
    const int later =
        db.scalar(QStringLiteral("SELECT COUNT(*) FROM DAT_CRE WHERE (FCH_CRE>? OR (FCH_CRE=? AND "
                                 "ID_CRE>?)) AND (?=1 OR (IDC_DOC=0)=?)"),
                  {date, date, id, book, own ? 1 : 0})
            .toInt();
    if (later > 0) {
        ui::error(QStringLiteral("Solo se puede eliminar el ultimo Cierre Contable"), this);
        return;
    }
    if (!ui::confirm(QStringLiteral("Esta seguro que quiere eleminar este Cierre Contable?"), this))
        return;
    const int entry = cre.field("COD_DRO").asInt();
    // The entry, its lines, the close and their twins: together or not at all.
    try {
        data::Transaction::retrying(db, [&] {
            MirrorRemove(db, JournalEntryMirror, entry);
            db.exec(QStringLiteral("DELETE FROM DAT_DRO WHERE (ID_DRO = ?)"), {entry});
            db.exec(QStringLiteral("DELETE FROM DRO_CTA WHERE (COD_DRO = ?)"), {entry});
            MirrorRemove(db, AccountingCloseMirror, id);
            cre.remove();
        });
    } catch (...) {
        cre.requery();
        throw;
    }
    data::Dataset& dro = *main_.data().DAT_DRO;
    if (!dro.isEditing())
        dro.requery();
}

void TfrmMan_CRE::BuscarClick() {
    openChild(new TfrmBus_CRE(dataset()));
}

void TfrmMan_CRE::EntradadeDiario1Click() {
    OpenJournalEntryView(*this, dataset(), QStringLiteral("ID_CRE"), EntradadeDiario1,
                         {QStringLiteral("No hay Cierres Contables para Ver su Entrada de Diario"),
                          QStringLiteral("Este Cierre Contable no tiene Entrada de Diario"),
                          QStringLiteral("Cierre Contable ID#: ")},
                         main_.Wdir);
}

} // namespace tallora::accounting
