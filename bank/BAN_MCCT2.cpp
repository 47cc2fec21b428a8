/*
 * Edits one row of whichever master table it is given, so the column names and captions come from
 * that table's description and one form serves both kinds. The controls are bound to the dataset's
 * current row, which is why checkRecord judges the row's fields and not the widgets. mirrorCopy
 * then hands the key and the dataset state to the twin store on the window's own connection.
 */
#include "bank/BAN_MCCT2.h"

#include "common/MainForm.h"
#include "data/Dataset.h"
#include "services/accounts/AccountPicker.h"
#include "services/accounts/ExpenseClassCheck.h"
#include "ui/Dialogs.h"

#include <QGroupBox>

namespace tallora::bank {

using namespace tallora;

// twins and master are kept by reference, so both must outlive the window.
TfrmMan_CCT2::TfrmMan_CCT2(TfrmMen& main, const MasterTwins& twins, const MasterTable& master,
                           data::Dataset& dataset, QWidget* parent)
    : EditWindow(dataset, master.key, parent), twins_(twins), master_(master),
      accounts_(AccountPicker::openAccountList(main.connection())) {
    // The closing 2 is appended after arg() because Qt would read "%12" as place marker 12. A
    // suffix of CCT gives frmMan_CCT2.
    setObjectName(QStringLiteral("frmMan_%1").arg(master.objectSuffix) + QLatin1Char('2'));
    setWindowTitle(master.editCaption);
    setFixedClientSize(460, 300);
    data::Dataset& row = this->dataset();
    const QString suffix = master.objectSuffix;

    txtNombre = new ui::LineEdit;
    txtNombre->setObjectName(QStringLiteral("txtNombre"));
    txtNombre->setUpperCase(true);
    txtNombre->bind(row, master.nameColumn);
    pckCuenta = new AccountPicker(*accounts_);
    pckCuenta->setObjectName(QStringLiteral("pckCuenta"));
    pckCuenta->setCodeDigits(9);
    pckCuenta->setNotFound(AccountNotClassedMessage, true);
    pckCuenta->bind(row, QStringLiteral("COD_CTC"));
    memDescripcion = new ui::Memo;
    memDescripcion->setObjectName(QStringLiteral("memDescripcion"));
    // The description column is built from the suffix, so the suffix must match the table's own
    // column names.
    memDescripcion->bind(row, QStringLiteral("DSC_") + suffix);

    auto* catalogo = new QGroupBox(QStringLiteral("Cuenta Catalogo(Contabilidad)"));
    auto* catalogoFields = new QFormLayout(catalogo);
    catalogoFields->addRow(QStringLiteral("Codigo:"), pckCuenta);
    fields()->addRow(QStringLiteral("Nombre:"), txtNombre);
    fields()->addRow(catalogo);
    fields()->addRow(QStringLiteral("Descripcion"), memDescripcion);
}

TfrmMan_CCT2::~TfrmMan_CCT2() = default;

// The name is trimmed first, so one made only of spaces is refused like an empty one.
bool TfrmMan_CCT2::checkRecord() {
    data::Dataset& row = dataset();
    if (row.field(master_.nameColumn).asString().trimmed().isEmpty()) {
        ui::error(QStringLiteral("Tiene que especificar un Nombre"), this);
        return false;
    }
    // A note line of a concept without account would post to nothing.
    if (row.field("COD_CTC").asInt() == 0) {
        ui::error(QStringLiteral("Tiene que especificar la Cuenta del Catalogo"), this);
        return false;
    }
    return true;
}

void TfrmMan_CCT2::mirrorCopy(int key, data::DatasetState state) {
    twins_.save(connection(), master_, key, state);
}

} // namespace tallora::bank
