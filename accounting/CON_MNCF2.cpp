#include "accounting/CON_MNCF2.h"

#include "accounting/CON_MEN.h"
#include "accounting/DAT_CON.h"
#include "posting/InterDatCom.h"
#include "services/fiscal/FiscalNumbers.h"
#include "ui/Dialogs.h"

namespace tallora::accounting {

using namespace tallora;

namespace {

const DocumentMirror SeriesMirror{QStringLiteral("DAT_NCF"), QStringLiteral("ID_NCF"), {}, {}};

} // namespace

TfrmMan_NCF2::TfrmMan_NCF2(TfrmMen_Con& main, QWidget* parent)
    : EditWindow(*main.data().DAT_NCF, QStringLiteral("ID_NCF"), parent), main_(main) {
    setObjectName(QStringLiteral("frmMan_NCF2"));
    setWindowTitle(QStringLiteral("Numero de Comprobante Fiscal"));
    setFixedClientSize(380, 200);
    data::Dataset& ncf = dataset();

    txtInicio = new ui::LineEdit;
    txtInicio->setObjectName(QStringLiteral("txtInicio"));
    txtInicio->setUpperCase(true);
    txtInicio->setEditMask(QStringLiteral("L>999999999999999999;1;_"));
    txtInicio->bind(ncf, "INC_NCF");
    txtCantidad = new ui::LineEdit;
    txtCantidad->bind(ncf, "CNT_NCF");
    txtMinimo = new ui::LineEdit;
    txtMinimo->bind(ncf, "MIN_NCF");
    cbxTipo = new ui::LookupCombo;
    cbxTipo->setList(*main.data().NCF_TIP, "ID_TNCF", "DSC_TNCF");
    cbxTipo->bind(ncf, "COD_TIP");

    // A stored series keeps the numbers it wrote: its first number and count
    // stay as they were, so the header never disagrees with its numbers.
    if (ncf.state() == data::DatasetState::Edit) {
        txtInicio->setReadOnly(true);
        txtCantidad->setReadOnly(true);
    }

    fields()->addRow(QStringLiteral("Inicio:"), txtInicio);
    fields()->addRow(QStringLiteral("Cantidad:"), txtCantidad);
    fields()->addRow(QStringLiteral("Minimo:"), txtMinimo);
    fields()->addRow(QStringLiteral("Tipo:"), cbxTipo);
}

bool TfrmMan_NCF2::checkRecord() {
    data::Dataset& ncf = dataset();
    if (ncf.field("INC_NCF").asString().trimmed().isEmpty()) {
        ui::error(QStringLiteral("Tiene que especificar el Incio de la Secuencia"), this);
        return false;
    }
    if (ncf.field("CNT_NCF").isNull()) {
        ui::error(QStringLiteral("Tiene que especificar la Cantidad"), this);
        return false;
    }
    if (ncf.field("MIN_NCF").isNull()) {
        ui::error(QStringLiteral("Tiene que especificar el Minimo"), this);
        return false;
    }
    if (ncf.field("COD_TIP").isNull() || ncf.field("COD_TIP").asInt() == 0) {
        ui::error(QStringLiteral("Tiene que especificar el Tipo"), this);
        return false;
    }
    const data::DatasetState state = ncf.state();
    // The numbers are laid out before anything is written: a sequence that is
    // not eight digits, or a last number that needs more, is refused here.
    if (state == data::DatasetState::Insert &&
        !SeriesNumbers(ncf.field("INC_NCF").asString(), ncf.field("CNT_NCF").asInt())) {
        ui::error(QStringLiteral("El Inicio de la Secuencia tiene que terminar en 8 digitos y la "
                                 "Cantidad no puede pasar de 99999999"),
                  this);
        return false;
    }
    return true;
}

// The series' twin, then its numbers and theirs.
void TfrmMan_NCF2::mirrorCopy(int key, data::DatasetState state) {
    data::Connection& db = connection();
    MirrorSave(db, SeriesMirror, key, state);
    if (state == data::DatasetState::Insert)
        WriteSeriesNumbers(db, key);
}

void TfrmMan_NCF2::afterSave(int) {
    main_.data().NCF_CTL->requery();
}

} // namespace tallora::accounting
