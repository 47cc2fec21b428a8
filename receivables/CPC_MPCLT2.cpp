#include "receivables/CPC_MPCLT2.h"

#include "data/Connection.h"
#include "data/Dataset.h"
#include "data/Formats.h"
#include "receivables/DAT_CPC.h"
#include "ui/Dialogs.h"

#include <QHBoxLayout>
#include <QToolButton>

namespace tallora::receivables {

using namespace tallora;

TfrmMan_PCLT2::TfrmMan_PCLT2(ReceivablesContext main, int customer, QWidget* parent)
    : EditWindow(*main.data().CLT_DTA, parent), main_(main), customer_(customer) {
    setObjectName(QStringLiteral("frmMan_PCLT2"));
    setWindowTitle(QStringLiteral("Productos"));
    setFixedClientSize(480, 190);
    data::Dataset& line = dataset();
    // Articles added since the program started are offered too.
    main.data().DAT_ATR->requery();

    txtCantidad = new ui::LineEdit;
    txtCantidad->setObjectName(QStringLiteral("txtCantidad"));
    txtCantidad->setAlignment(Qt::AlignRight);
    txtCantidad->bind(line, QStringLiteral("CTD_ATR"));
    txtCodigo = new QLineEdit;
    txtCodigo->setObjectName(QStringLiteral("txtCodigo"));
    txtCodigo->setMaxLength(10);
    cmdBuscar = new QToolButton;
    cmdBuscar->setObjectName(QStringLiteral("cmdBuscar"));
    cmdBuscar->setText(QStringLiteral("Buscar"));
    cmdBuscar->setToolTip(QStringLiteral("Buscar"));
    cbxProducto = new ui::LookupCombo;
    cbxProducto->setObjectName(QStringLiteral("cbxProducto"));
    cbxProducto->setList(*main.data().DAT_ATR, QStringLiteral("ID_ATR"), QStringLiteral("NOM_ATR"));
    cbxProducto->bind(line, QStringLiteral("COD_ATR"));
    txtDescripcion = new ui::LineEdit;
    txtDescripcion->setObjectName(QStringLiteral("txtDescripcion"));
    txtDescripcion->bind(line, QStringLiteral("DSC_ATR"));
    txtPrecio = new ui::LineEdit;
    txtPrecio->setObjectName(QStringLiteral("txtPrecio"));
    txtPrecio->setAlignment(Qt::AlignRight);
    txtPrecio->setDisplayFormat(data::DisplayFormat::Money);
    txtPrecio->bind(line, QStringLiteral("PRE_ATR"));

    auto* code = new QHBoxLayout;
    code->addWidget(txtCodigo, 1);
    code->addWidget(cmdBuscar);
    fields()->addRow(QStringLiteral("Cantidad:"), txtCantidad);
    fields()->addRow(QStringLiteral("Codigo:"), code);
    fields()->addRow(QStringLiteral("Producto:"), cbxProducto);
    fields()->addRow(QStringLiteral("Descripcion:"), txtDescripcion);
    fields()->addRow(QStringLiteral("Precio:"), txtPrecio);

    // Enter, "Buscar", or leaving the box after typing a code, looks it up.
    auto* lookup = new ui::CodeLookup(txtCodigo, [this] { return cmdBuscarClick(); });
    connect(cmdBuscar, &QToolButton::clicked, lookup, &ui::CodeLookup::lookUp);
    connect(cbxProducto, &ui::LookupCombo::keyChosen, this, &TfrmMan_PCLT2::cbxProductoClick);

    ATR_Ant = line.field("COD_ATR").asInt();
    showCode();
}

void TfrmMan_PCLT2::showCode() {
    txtCodigo->setText(main_.connection()
                           .scalar(QStringLiteral("SELECT IDN_ATR FROM DAT_ATR WHERE ID_ATR = ?"),
                                   {dataset().field("COD_ATR").asInt()})
                           .toString());
}

void TfrmMan_PCLT2::priceByLevel(int article) {
    data::Dataset& line = dataset();
    if (customer_ <= 0 || !line.isEditing())
        return;
    data::Connection& db = main_.connection();
    const int level =
        db.scalar(QStringLiteral("SELECT COD_PRC FROM DAT_CLT WHERE ID_CLT = ?"), {customer_})
            .toInt();
    if (level < 1 || level > 3)
        return;
    const QVariant price = db.scalar(
        QStringLiteral("SELECT PRE%1_ATR FROM DAT_ATR WHERE ID_ATR = ?").arg(level), {article});
    if (price.isValid())
        line.setValue("PRE_ATR", data::Money::parse(price.toString()));
}

bool TfrmMan_PCLT2::cmdBuscarClick() {
    data::Dataset& line = dataset();
    const QString code = txtCodigo->text();
    if (code.isEmpty() || !line.isEditing())
        return true;
    const QVariant found = main_.connection().scalar(
        QStringLiteral("SELECT ID_ATR FROM DAT_ATR WHERE IDN_ATR = ? ORDER BY ID_ATR LIMIT 1"),
        {code});
    if (!found.isValid()) {
        line.setValue("COD_ATR", ATR_Ant);
        ui::error(QStringLiteral("No se encontro el Producto"), this);
        return false;
    }
    ATR_Ant = found.toInt();
    line.setValue("COD_ATR", ATR_Ant);
    priceByLevel(ATR_Ant);
    showCode();
    return true;
}

void TfrmMan_PCLT2::cbxProductoClick() {
    priceByLevel(dataset().field("COD_ATR").asInt());
    showCode();
}

void TfrmMan_PCLT2::cmdAceptarClick() {
    data::Dataset& line = dataset();
    if (!line.isEditing())
        return;
    if (line.field("CTD_ATR").asDouble() == 0) {
        ui::error(QStringLiteral("Tiene que especificar una Cantidad"), this);
        return;
    }
    if (line.field("PRE_ATR").asMoney().isZero()) {
        ui::error(QStringLiteral("Tiene que especificar un Precio"), this);
        return;
    }
    if (line.field("COD_ATR").asInt() == 0) {
        ui::error(QStringLiteral("Tiene que seleccionar un Producto"), this);
        return;
    }
    if (line.field("DSC_ATR").asString().isEmpty())
        line.setValue("DSC_ATR", QStringLiteral(" "));
    line.post(); // into the customer editor's working set, with a new change stamp
    close();
}

} // namespace tallora::receivables
