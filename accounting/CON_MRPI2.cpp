/*
 * Describes the informal-supplier register to the shared register code and implements its editor
 * window. Two constants name the tables, keys, queries and messages; the editor adds the supplier,
 * the totals and the line commands. A line command first puts a row of RPI_DTA in insert or edit
 * state, then openLine shows TfrmMan_RRPI2 on that same row. The header row in DAT_RPI and the
 * lines in RPI_DTA belong to the data module, so the editor and its line dialog share them.
 */
#include "accounting/CON_MRPI2.h"

#include "accounting/CON_MEN.h"
#include "accounting/CON_MRRPI2.h"
#include "accounting/DAT_CON.h"
#include "posting/JournalTags.h"
#include "ui/Dialogs.h"

namespace tallora::accounting {

using namespace tallora;

// Pairs each reference column of the header with the table and key it points to; COD_DOC, for
// instance, leads to ID_CBN in DAT_CBN. The lines hang on their register through COD_RPI and carry
// one reference of their own, the account. A new reference column in either table needs its entry
// here.
const DocumentMirror InformalSupplierRegisterMirror{
    QStringLiteral("DAT_RPI"),
    QStringLiteral("ID_RPI"),
    {{QStringLiteral("COD_DRO"), QStringLiteral("DAT_DRO"), QString(), QStringLiteral("ID_DRO")},
     {QStringLiteral("COD_PVD"), QStringLiteral("DAT_PVD"), QString(), QStringLiteral("ID_PVD")},
     {QStringLiteral("COD_DOC"), QStringLiteral("DAT_CBN"), QString(), QStringLiteral("ID_CBN")},
     {QStringLiteral("COD_CTC"), QStringLiteral("DAT_CTC"), QString(), QStringLiteral("ID_CTC")},
     {QStringLiteral("COD_NCCL"), QStringLiteral("NCF_CTL"), QString(), QStringLiteral("ID_NCCL")}},
    {{QStringLiteral("RPI_DTA"),
      QStringLiteral("COD_RPI"),
      {{QStringLiteral("COD_CTC"), QStringLiteral("DAT_CTC"), QString(), QStringLiteral("ID_CTC")}},
      MirrorMode::LinesUnderTwin}},
};

// The values are positional. The first query gives each line's account with its total less ITBIS:
// a line of 1180.00 with 180.00 of ITBIS yields 1000.00. The second sums the same four columns, in
// the same order, as computeTotals(), so the two should change together.
const RegisterKind InformalSupplierRegister{
    QStringLiteral("DAT_RPI"),
    QStringLiteral("ID_RPI"),
    QStringLiteral("RPI_DTA"),
    QStringLiteral("COD_RPI"),
    QStringLiteral("FCH_RPI"),
    QStringLiteral("TOT_RPI"),
    QStringLiteral("NCCL_RPI"),
    9,
    &JournalTag::InformalSupplierRegister,
    QStringLiteral("Registro Proveedores Informales"),
    QStringLiteral("No se han Detallado Registros para Registrar"),
    &InformalSupplierRegisterMirror,
    QStringLiteral("SELECT COD_CTC, MNT_RPI - IMP_RPI FROM RPI_DTA WHERE COD_RPI = ?"),
    QStringLiteral("SELECT SUM(IMP_RPI), SUM(IMP2_RPI), SUM(ISR_RPI), SUM(MNT_RPI) FROM RPI_DTA "
                   "WHERE COD_RPI = ?"),
};

// IDN_CTC and NOM_CTC in the grid are lookup fields on RPI_DTA, found through the line's COD_CTC;
// the other columns belong to the line itself.
TfrmMan_RPI2::TfrmMan_RPI2(TfrmMen_Con& main, QWidget* parent)
    : RegisterEditor(main, InformalSupplierRegister, *main.data().DAT_RPI, *main.data().RPI_DTA,
                     {{"DSC_RPI", "Descripcion", 160},
                      {"IDN_CTC", "Cuenta No.", 80},
                      {"NOM_CTC", "Desripcion", 160},
                      {"PRU_RPI", "Prc. Unitario", 90},
                      {"IMP_RPI", "ITBIS", 80},
                      {"MNT_RPI", "Total", 90}},
                     parent) {
    setObjectName(QStringLiteral("frmMan_RPI2"));
    setWindowTitle(QStringLiteral("Registro Proveedores Informales"));
    setFixedClientSize(800, 560);
    cbxProveedor = new ui::LookupCombo;
    cbxProveedor->setList(*main.data().DAT_PVD, "ID_PVD", "NOM_PVD");
    cbxProveedor->bind(dataset(), "COD_PVD");
    addHeaderRow(QStringLiteral("Proveedor:"), cbxProveedor);

    // The supplier combo has to exist by now, because beneficiary() dereferences it. DTA_COD then
    // takes temporaryKey() as it stands once the register is open.
    openRegister();
    DTA_COD = temporaryKey();
}

TfrmMan_RPI2::~TfrmMan_RPI2() = default;

// Gives the supplier's name as the combo displays it, not the COD_PVD key.
QString TfrmMan_RPI2::beneficiary() const {
    return cbxProveedor->currentText();
}

void TfrmMan_RPI2::computeTotals() {
    data::Dataset& rpi = dataset();
    const QStringList columns{QStringLiteral("IMP_RPI"), QStringLiteral("IMP2_RPI"),
                              QStringLiteral("ISR_RPI"), QStringLiteral("MNT_RPI")};
    const DocumentLines::Totals lines = lineSet().totals(columns);
    rpi.setValue("IMP_RPI", lines.sums[0]);
    rpi.setValue("IMP2_RPI", lines.sums[1]);
    rpi.setValue("ISR_RPI", lines.sums[2]);
    rpi.setValue("TOT_RPI", lines.sums[3]);
}

// A COD_PVD of 0 counts as no supplier chosen; false follows the message.
bool TfrmMan_RPI2::extraChecks() {
    if (dataset().field("COD_PVD").asInt() == 0) {
        ui::error(QStringLiteral("Tiene que seleccionar un Proveedor"), this);
        return false;
    }
    return true;
}

// The row must already be in insert or edit state. The register's COD_CGC limits which accounts
// the dialog accepts, 0 meaning any class, and the caption replaces the dialog's own title.
void TfrmMan_RPI2::openLine(const QString& caption) {
    auto* dialog = new TfrmMan_RRPI2(main(), dataset().field("COD_CGC").asInt());
    dialog->setWindowTitle(caption);
    showLineDialog(dialog, *main().data().RPI_DTA);
}

void TfrmMan_RPI2::cmdAnadirClick() {
    data::Dataset& lines = *main().data().RPI_DTA;
    // Has to come first: the defaults below are written to the row it starts.
    startNewLine(lines);
    lines.setValue("DSC_RPI", QString());
    // Account 0 means none yet, and CheckRegisterLine refuses the line until one is picked.
    lines.setValue("COD_CTC", 0);
    for (const char* money : {"PRU_RPI", "IMP_RPI", "IMP2_RPI", "ISR_RPI", "MNT_RPI"})
        lines.setValue(QString::fromLatin1(money), data::Money());
    lines.setValue("COD_TIMP", 0);
    openLine(QStringLiteral("Registros - Añadir"));
}

void TfrmMan_RPI2::cmdModificarClick() {
    // When the edit cannot start, no dialog opens.
    if (startLineEdit(*main().data().RPI_DTA, QStringLiteral("No hay Registros para MODIFICAR")))
        openLine(QStringLiteral("Registros - Modificar"));
}

void TfrmMan_RPI2::cmdRemoverClick() {
    removeLine(*main().data().RPI_DTA, QStringLiteral("No hay Registros para REMOVER"));
}

} // namespace tallora::accounting
