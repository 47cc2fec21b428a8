/*
 * Edits one customer and the products kept for it, on two pages. The boxes are bound straight to
 * the current row of the shared DAT_CLT dataset, while product lines go through small dialogs over
 * CLT_DTA. The constructor builds the pages, registers the lines and opens the document last. On
 * saving, DocumentEditor calls back here to check the name, to move the unbound check box into the
 * row, to copy the customer to the mirror and finally to refresh the list.
 */
#include "receivables/CPC_MCLT2.h"

#include "data/Connection.h"
#include "data/Dataset.h"
#include "data/Formats.h"
#include "receivables/CPC_MPCLT2.h"
#include "receivables/DAT_CPC.h"
#include "services/customers/CustomerDelete.h"
#include "ui/Dialogs.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace tallora::receivables {

using namespace tallora;

namespace {

const QString ProductsTable = QStringLiteral("CLT_DTA");

} // namespace

TfrmMan_CLT2::TfrmMan_CLT2(ReceivablesContext main, QWidget* parent)
    : DocumentEditor(*main.data().DAT_CLT, QStringLiteral("ID_CLT"), parent), main_(main) {
    setObjectName(QStringLiteral("frmMan_CLT2"));
    setWindowTitle(QStringLiteral("Clientes"));
    setFixedClientSize(600, 530);
    TCPC_Dat& data = main.data();
    data::Dataset& clt = dataset();

    pctClientes = new QTabWidget;
    pctClientes->setObjectName(QStringLiteral("pctClientes"));

    // "&Datos Generales"
    auto* general = new QWidget;
    auto* form = new QFormLayout;
    // Builds a box bound to one column of the customer. Capitals are asked for in names, address
    // and e-mail, but not in the credit limit, which is a number.
    auto text = [&](const char* field, bool capitals, const char* name) {
        auto* edit = new ui::LineEdit;
        edit->setObjectName(QString::fromLatin1(name));
        edit->setUpperCase(capitals);
        edit->bind(clt, QString::fromLatin1(field));
        return edit;
    };
    auto phone = [&](const char* field, const char* name) {
        auto* edit = new ui::LineEdit;
        edit->setObjectName(QString::fromLatin1(name));
        // A Delphi-style mask: each 9 takes an optional digit, the backslashes make the brackets
        // and dash literal, the 1 keeps those literals in the stored text, and the underscore
        // marks open places. The digits 5551234567 are thus kept as (555)123-4567.
        edit->setEditMask(QStringLiteral("!\\(999\\)999\\-9999;1;_"));
        edit->bind(clt, QString::fromLatin1(field));
        return edit;
    };
    // Shows one column of a list and stores another: cbxVendedor displays NOM_VND and writes the
    // chosen ID_VND into the customer's COD_VND.
    auto lookup = [&](data::Dataset& list, const char* key, const char* display, const char* field,
                      const char* name) {
        auto* combo = new ui::LookupCombo;
        combo->setObjectName(QString::fromLatin1(name));
        combo->setList(list, QString::fromLatin1(key), QString::fromLatin1(display));
        combo->bind(clt, QString::fromLatin1(field));
        return combo;
    };
    txtNombre = text("NOM_CLT", true, "txtNombre");
    txtRNCoCedula = text("DCL_CLT", true, "txtRNCoCedula");
    cbxTipo = lookup(*data.NCF_TIP2, "ID_TNCF", "DSC_TNCF", "NCTP_CLT", "cbxTipo");
    cbxPreCliente = lookup(*data.CLT_PRC, "ID_PRC", "DSC_PRC", "COD_PRC", "cbxPreCliente");
    txtLimitedeCredito = text("LDC_CLT", false, "txtLimitedeCredito");
    txtLimitedeCredito->setAlignment(Qt::AlignRight);
    txtLimitedeCredito->setDisplayFormat(data::DisplayFormat::Money);
    cbxVendedor = lookup(*data.DAT_VND, "ID_VND", "NOM_VND", "COD_VND", "cbxVendedor");
    cbxCondiciones = lookup(*data.DAT_CND, "ID_CND", "DSC_CND", "COD_CND", "cbxCondiciones");
    txtDireccion = text("DIR_CLT", true, "txtDireccion");
    txtTelefono1 = phone("TL1_CLT", "txtTelefono1");
    txtTelefono2 = phone("TL2_CLT", "txtTelefono2");
    txtFax = phone("FAX_CLT", "txtFax");
    txtEMail = text("EML_CLT", true, "txtEMail");
    memObservaciones = new ui::Memo;
    memObservaciones->setObjectName(QStringLiteral("memObservaciones"));
    memObservaciones->setFixedHeight(60);
    memObservaciones->bind(clt, QStringLiteral("OBS_CLT"));
    chxPagITBIS = new QCheckBox(QStringLiteral("Pag. ITBIS"));
    chxPagITBIS->setObjectName(QStringLiteral("chxPagITBIS"));
    // The box is not bound, so it takes its state once, from the row as it stands now; a later
    // change to the field would not show. Any value but 1 appears unticked, and saving then stores
    // 0.
    chxPagITBIS->setChecked(clt.field("IMP_CLT").asInt() == 1);
    // How customers would be classified is not settled: the pictures stay hidden.
    lblClasificacion = new QLabel(QStringLiteral("Clasificacion:"));
    auto* classification = new QHBoxLayout;
    classification->addWidget(lblClasificacion);
    // The loop variable is a reference to the pointer, so each new label lands in the member
    // array. A plain copy would leave the four members unset.
    for (QLabel*& picture : imgClasificacion) {
        picture = new QLabel;
        picture->setVisible(false);
        classification->addWidget(picture);
    }
    classification->addStretch();
    classification->addWidget(chxPagITBIS);

    form->addRow(QStringLiteral("Nombre:"), txtNombre);
    form->addRow(QStringLiteral("RNC o Cedula:"), txtRNCoCedula);
    form->addRow(QStringLiteral("Tipo:"), cbxTipo);
    form->addRow(QStringLiteral("Pre. Cliente:"), cbxPreCliente);
    form->addRow(QStringLiteral("Limite de Credito:"), txtLimitedeCredito);
    form->addRow(QStringLiteral("Vendedor:"), cbxVendedor);
    form->addRow(QStringLiteral("Condiciones:"), cbxCondiciones);
    form->addRow(QStringLiteral("Direccion:"), txtDireccion);
    form->addRow(QStringLiteral("Telefono1:"), txtTelefono1);
    form->addRow(QStringLiteral("Telefono2:"), txtTelefono2);
    form->addRow(QStringLiteral("Fax:"), txtFax);
    form->addRow(QStringLiteral("E-Mail:"), txtEMail);
    form->addRow(QStringLiteral("Observaciones:"), memObservaciones);
    auto* generalLayout = new QVBoxLayout(general);
    generalLayout->addLayout(form);
    generalLayout->addLayout(classification);
    pctClientes->addTab(general, QStringLiteral("&Datos Generales"));

    // "&Cartera de Productos"
    auto* products = new QWidget;
    // Ties the product lines to the customer through their COD_CLT column, which is how the save
    // can put them under its id. A new customer has no id until its header is posted.
    addLineSet(*data.CLT_DTA, ProductsTable, QStringLiteral("COD_CLT"));
    grdProductos = new ui::Grid;
    grdProductos->setObjectName(QStringLiteral("grdProductos"));
    grdProductos->setDataset(*data.CLT_DTA, {{"CTD_ATR", "Cantidad", 70},
                                             {"PRO_CLT", "Producto", 200},
                                             {"PRE_ATR", "Precio", 90},
                                             {"DSC_ATR", "Descripcion", 180}});
    // The line buttons stand in a row under the grid, without keys.
    const LineButtons lineButtons = MakeLineButtons(
        this, nullptr, [this] { cmdAnadirClick(); }, [this] { cmdRemoverClick(); },
        [this] { cmdModificarClick(); });
    // The buttons are made by the helper; keeping them in members lets them be reached from
    // outside like the other controls.
    cmdAnadir = lineButtons.add;
    cmdRemover = lineButtons.remove;
    cmdModificar = lineButtons.modify;
    products->setLayout(ButtonsUnder(grdProductos, lineButtons));
    pctClientes->addTab(products, QStringLiteral("&Cartera de Productos"));

    fields()->addRow(pctClientes);
    // Must stay last: the document is opened only when the boxes are bound and the product lines
    // are registered, so that it finds both in place.
    openDocument();
}

// Decides by the dataset's state and not by the field, because a row being inserted has no stored
// id whatever ID_CLT holds.
int TfrmMan_CLT2::storedCustomer() const {
    data::Dataset& clt = dataset();
    return clt.state() == data::DatasetState::Insert ? 0 : clt.field("ID_CLT").asInt();
}

TfrmMan_PCLT2* TfrmMan_CLT2::cmdAnadirClick() {
    data::Dataset& lines = *main_.data().CLT_DTA;
    // Opens the new line first; the values below are written to that row, and the dialog is built
    // only once they are there.
    startNewLine(lines);
    lines.setValue("CTD_ATR", 0);
    lines.setValue("COD_ATR", 0);
    lines.setValue("DSC_ATR", QStringLiteral(" "));
    lines.setValue("PRE_ATR", data::Money());
    lines.setValue("COD_EDM", 0);
    auto* dialog = new TfrmMan_PCLT2(main_, storedCustomer());
    dialog->setWindowTitle(QStringLiteral("Productos - Añadir"));
    showLineDialog(dialog, lines);
    return dialog;
}

TfrmMan_PCLT2* TfrmMan_CLT2::cmdModificarClick() {
    data::Dataset& lines = *main_.data().CLT_DTA;
    // When there is no line to edit this gives the message and returns false, so no dialog is
    // created. Otherwise the dialog works on the line now open in the dataset.
    if (!startLineEdit(lines, QStringLiteral("No hay Productos para MODIFICAR")))
        return nullptr;
    auto* dialog = new TfrmMan_PCLT2(main_, storedCustomer());
    dialog->setWindowTitle(QStringLiteral("Productos - Modificar"));
    showLineDialog(dialog, lines);
    return dialog;
}

void TfrmMan_CLT2::cmdRemoverClick() {
    // No question: the line leaves the working set at once.
    removeLine(*main_.data().CLT_DTA, QStringLiteral("No hay Productos para REMOVER"));
}

bool TfrmMan_CLT2::checkDocument() {
    // Trimmed first, so a name made only of spaces is refused like an empty one. Nothing else on
    // the page is checked here.
    if (dataset().field("NOM_CLT").asString().trimmed().isEmpty()) {
        ui::error(QStringLiteral("Tiene que especificar un Nombre"), this);
        return false;
    }
    return true;
}

void TfrmMan_CLT2::beforeHeaderPost(data::DatasetState state) {
    Q_UNUSED(state);
    // Written before the header is posted, so the mark goes out with the rest of the row. It is
    // needed for new and edited customers alike, which is why the state is ignored.
    dataset().setValue("IMP_CLT", chxPagITBIS->isChecked() ? 1 : 0);
}

void TfrmMan_CLT2::mirrorCopy(int id, data::DatasetState state) {
    data::Connection& db = connection();
    // The customer always has its twin (no key translated, the salesman's
    // included); its products follow under the twin only when the switches
    // send documents to the mirror.
    MirrorSave(db, customers::CustomerMirror, id, state, true);
    // The order matters: the customer's twin is copied above, and only then the products that hang
    // under it. The description must hold at least one set of lines, since front() on an empty
    // list is undefined; the first set is taken to be the products.
    const DocumentMirror& withProducts = customers::CustomerWithProductsMirror;
    const MirrorLineSet& products = withProducts.lines.front();
    MirrorDocument(db, db.databaseName(), db.mirrorDatabaseName(), withProducts.table,
                   products.table, id, withProducts.keyColumn, products.headerKeyColumn,
                   products.foreignKeys, products.mode, state, false);
}

void TfrmMan_CLT2::afterSave(int id) {
    // The list shows the customer as saved, its twin's key included.
    data::Dataset& clt = dataset();
    // The requery reloads the rows and may leave the list on another one, so the saved customer is
    // found again by its id.
    clt.requery();
    clt.locate(QStringLiteral("ID_CLT"), id);
}

} // namespace tallora::receivables
