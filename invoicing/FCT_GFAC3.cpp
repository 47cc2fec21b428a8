/*
 * Lets the user find or create the owner of a new invoice and passes the invoice on to the vehicle
 * step. The invoice is the row open in the data module's DAT_FAC, which must exist before this
 * window does; the window keeps no copy of the owner but reads and writes COD_CLT2 there. Gen
 * records that the invoice was handed on, and closeEvent() uses it to decide whether to cancel the
 * row.
 */
#include "invoicing/FCT_GFAC3.h"

#include "data/Dataset.h"
#include "invoicing/DAT_FCT.h"
#include "invoicing/FCT_MCLT.h"
#include "invoicing/FCT_MCLT2.h"
#include "invoicing/FCT_MEN.h"
#include "invoicing/FCT_MFAC4.h"
#include "ui/Dialogs.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace tallora::invoicing {

using namespace tallora;

namespace {

// Ends in WHERE on purpose: each search adds its own condition with one placeholder, so both
// return the same columns for the grid.
const QString Customers =
    QStringLiteral("SELECT ID_CLT, NOM_CLT, DCL_CLT, TL1_CLT, DIR_CLT FROM DAT_CLT WHERE ");

} // namespace

TfrmGen_FAC3::TfrmGen_FAC3(TfrmMen_FCT& main, QWidget* parent)
    : ChoiceSearchWindow(
          QStringLiteral("Generar - Facturas - Propietario"), main.connection(),
          {{QStringLiteral("ID. Cliente"), QStringLiteral("ID. Cliente:"), true,
            Customers + QStringLiteral("ID_CLT = ? ORDER BY NOM_CLT")},
           {QStringLiteral("Nombre"), QStringLiteral("Nomb. Cliente:"), false,
            Customers + QStringLiteral("NOM_CLT LIKE ? ESCAPE '!' ORDER BY NOM_CLT")}},
          {{"ID_CLT", "ID#", 50},
           {"NOM_CLT", "Nombre", 200},
           {"DCL_CLT", "RNC o Cedula", 95},
           {"TL1_CLT", "Telefono", 95},
           {"DIR_CLT", "Direccion", 200}},
          1, parent),
      main_(main) {
    setObjectName(QStringLiteral("frmGen_FAC3"));
    lblPropietario = new QLabel;
    lblPropietario->setObjectName(QStringLiteral("lblPropietario"));
    cmdCrear = new QPushButton(QStringLiteral("&Crear"));
    cmdSiguiente = new QPushButton(QStringLiteral("&Siguiente"));
    connect(cmdCrear, &QPushButton::clicked, this, [this] { cmdCrearClick(); });
    connect(cmdSiguiente, &QPushButton::clicked, this, [this] { cmdSiguienteClick(); });
    auto* owner = new QHBoxLayout;
    owner->addWidget(new QLabel(QStringLiteral("Propietario:")));
    owner->addWidget(lblPropietario, 1);
    rows()->addLayout(owner);
    auto* steps = new QHBoxLayout;
    steps->addWidget(cmdCrear);
    steps->addStretch();
    steps->addWidget(cmdSiguiente);
    rows()->addLayout(steps);
    setFixedClientSize(620, 400);

    // The choice is written straight to the invoice, and the label is then refreshed from there.
    // Choosing another customer simply replaces the first.
    selected = [this](data::Dataset& row) {
        main_.data().DAT_FAC->setValue("COD_CLT2", row.field("ID_CLT").asInt());
        showOwner();
        cmdSiguiente->setFocus();
        return false;
    };
    // The list opens with the name search run once.
    cmdBuscarClick();
    // Shows an owner the invoice may already carry when the window opens.
    showOwner();
}

// Reads the owner from the invoice and not from the list, so the label is right whichever code set
// it. 0 means no owner yet: the label is blank and no query runs.
void TfrmGen_FAC3::showOwner() {
    const int owner = main_.data().DAT_FAC->field("COD_CLT2").asInt();
    lblPropietario->setText(
        owner == 0
            ? QString()
            : main_.connection()
                  .scalar(QStringLiteral("SELECT NOM_CLT FROM DAT_CLT WHERE ID_CLT = ?"), {owner})
                  .toString());
}

// The customer row is appended and given its starting values before the form is built over it.
TfrmMan_CLT32* TfrmGen_FAC3::cmdCrearClick() {
    data::Dataset& clt = *main_.data().DAT_CLT;
    clt.append();
    StartCustomerRow(clt, false);
    auto* form = new TfrmMan_CLT32(main_, 31);
    form->setWindowTitle(QStringLiteral("Clientes - Creacion"));
    form->requireRights([&main = main_] { return main.mayDo(InvoicingMenu::Generar); });
    form->setOpener(this, &clt);
    // When the customer form closes, the owner may have changed and the list may lack the new
    // customer, so both are refreshed. Passing `this` as context drops the connection if this
    // window is destroyed first.
    connect(form, &ui::ChildWindow::closed, this, [this] {
        showOwner();
        cmdBuscarClick();
    });
    main_.showChild(form);
    return form;
}

TfrmGen_FAC4* TfrmGen_FAC3::cmdSiguienteClick() {
    data::Dataset& fac = *main_.data().DAT_FAC;
    const int owner = fac.field("COD_CLT2").asInt();
    // Without an owner the window stays open and the invoice row is kept, so the user can still
    // choose one.
    if (owner == 0) {
        ui::error(QStringLiteral("No ha Seleccionado el Propietario"), this);
        return nullptr;
    }
    // The owner is also the customer billed: with owner 42, COD_CLT and COD_CLT2 are both 42.
    fac.setValue("COD_CLT", owner);
    // Must be set before close(), or closeEvent() would cancel the very row the vehicle step goes
    // on to fill.
    Gen = true;
    close();
    auto* vehicle = new TfrmGen_FAC4(main_);
    vehicle->setOpenedBy(main_.Facturas1);
    main_.showChild(vehicle);
    return vehicle;
}

// The base class decides first, as it may refuse the close; a refused close must not cancel the
// invoice.
void TfrmGen_FAC3::closeEvent(QCloseEvent* event) {
    ChoiceSearchWindow::closeEvent(event);
    if (event->isAccepted() && !Gen)
        main_.data().DAT_FAC->cancel();
}

} // namespace tallora::invoicing
