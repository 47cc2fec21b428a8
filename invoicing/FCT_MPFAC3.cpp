/*
 * Lists one section's articles in a grid and turns the chosen one into a new sale line. The grid's
 * dataset starts empty and is filled by list(), which both the search and showSection() go
 * through. Selecting appends a row to the host's line dataset, gives it starting values and leaves
 * it unposted for a TfrmMan_PFAC2 built on the same host.
 */
#include "invoicing/FCT_MPFAC3.h"

#include "common/SearchPattern.h"
#include "data/Dataset.h"
#include "invoicing/FCT_MPFAC2.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace tallora::invoicing {

using namespace tallora;

TfrmMan_PFAC3::TfrmMan_PFAC3(InvoicingContext main, SaleLinesHost& host, const SaleLineKind& kind,
                             int section, QWidget* parent)
    : ChildWindow(parent), COD_TIP(section), main_(main), host_(host), kind_(kind),
      articles_(std::make_unique<data::Dataset>(main.connection())) {
    setObjectName(QStringLiteral("frmMan_PFAC3"));
    setWindowTitle(QStringLiteral("Ordenes de Pedido"));
    setFixedClientSize(520, 400);

    cbxBuscarpor = new QComboBox;
    cbxBuscarpor->setObjectName(QStringLiteral("cbxBuscarpor"));
    cbxBuscarpor->addItems({QStringLiteral("Todos"), QStringLiteral("Nombre")});
    lblNombre = new QLabel(kind.searchLabel);
    txtNombre = new QLineEdit;
    txtNombre->setObjectName(QStringLiteral("txtNombre"));
    cmdBuscar = new QPushButton(QStringLiteral("&Buscar"));
    cmdBuscar->setObjectName(QStringLiteral("cmdBuscar"));
    cmdSeleccionar = new QPushButton(QStringLiteral("&Seleccionar"));
    cmdSeleccionar->setObjectName(QStringLiteral("cmdSeleccionar"));
    cmdCerrar = new QPushButton(QStringLiteral("&Cerrar"));
    cmdCerrar->setObjectName(QStringLiteral("cmdCerrar"));

    // Nothing listed until a search: a query that finds no row.
    articles_->openQuery(
        QStringLiteral("SELECT ID_ATR, IDN_ATR, NOM_ATR FROM DAT_ATR WHERE 1 = 0"));
    grdArticulos = new ui::Grid(
        *articles_, {{"ID_ATR", "ID", 60}, {"IDN_ATR", "Codigo", 100}, {"NOM_ATR", "Nombre", 300}});
    grdArticulos->setObjectName(QStringLiteral("grdArticulos"));

    auto* search = new QHBoxLayout;
    search->addWidget(new QLabel(QStringLiteral("Buscar por:")));
    search->addWidget(cbxBuscarpor);
    search->addWidget(lblNombre);
    search->addWidget(txtNombre, 1);
    search->addWidget(cmdBuscar);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdSeleccionar);
    buttons->addWidget(cmdCerrar);
    auto* layout = new QVBoxLayout(body());
    layout->addLayout(search);
    layout->addWidget(grdArticulos, 1);
    layout->addLayout(buttons);

    connect(cbxBuscarpor, &QComboBox::currentIndexChanged, this,
            &TfrmMan_PFAC3::cbxBuscarporChange);
    connect(txtNombre, &QLineEdit::returnPressed, this, &TfrmMan_PFAC3::cmdBuscarClick);
    connect(cmdBuscar, &QPushButton::clicked, this, &TfrmMan_PFAC3::cmdBuscarClick);
    connect(cmdSeleccionar, &QPushButton::clicked, this, [this] { cmdSeleccionarClick(); });
    connect(cmdCerrar, &QPushButton::clicked, this, &QWidget::close);
    cbxBuscarporChange();
}

TfrmMan_PFAC3::~TfrmMan_PFAC3() = default;

void TfrmMan_PFAC3::cbxBuscarporChange() {
    const bool byName = cbxBuscarpor->currentIndex() == 1;
    lblNombre->setVisible(byName);
    txtNombre->setVisible(byName);
    if (byName)
        txtNombre->setFocus();
}

void TfrmMan_PFAC3::showSection() {
    // Changing the index runs cbxBuscarporChange(), which shows the name box. While that box is
    // empty, list() applies no name filter.
    cbxBuscarpor->setCurrentIndex(1);
    // The kind decides the order of this first list; a search sorts by name whatever the kind.
    list(kind_.listOrderedByName);
}

void TfrmMan_PFAC3::list(bool ordered) {
    const bool byName = cbxBuscarpor->currentIndex() == 1 && !txtNombre->text().isEmpty();
    QString sql = QStringLiteral(
        "SELECT DAT_ATR.ID_ATR, DAT_ATR.IDN_ATR, DAT_ATR.NOM_ATR FROM DAT_ATR WHERE "
        "DAT_ATR.ID_ATR IN (SELECT ATR_DTA.COD_ATR FROM ATR_DTA WHERE ATR_DTA.COD_CLS = ?)");
    // Values go in the order of the placeholders: for section 3 and a name text, 3 binds to
    // COD_CLS and the pattern to LIKE.
    QVariantList params{COD_TIP};
    if (byName) {
        sql += QStringLiteral(" AND DAT_ATR.NOM_ATR LIKE ? ESCAPE '!'");
        params << ContainsPattern(txtNombre->text());
    }
    // ID_ATR breaks ties, so articles with equal names keep a fixed order.
    sql += ordered ? QStringLiteral(" ORDER BY DAT_ATR.NOM_ATR, DAT_ATR.ID_ATR")
                   : QStringLiteral(" ORDER BY DAT_ATR.ID_ATR");
    articles_->close();
    articles_->openQuery(sql, {.params = params});
    grdArticulos->setDataset(
        *articles_, {{"ID_ATR", "ID", 60}, {"IDN_ATR", "Codigo", 100}, {"NOM_ATR", "Nombre", 300}});
}

void TfrmMan_PFAC3::cmdBuscarClick() {
    list(true);
}

TfrmMan_PFAC2* TfrmMan_PFAC3::cmdSeleccionarClick() {
    // An empty list has no article to add.
    if (articles_->isEmpty())
        return nullptr;
    data::Dataset& lines = host_.saleLines();
    // The row stays in insert after this method. Quantity, price and value start at zero, and
    // cbxProductoClick() below prices the line, so COD_ATR and COD_TIP must be set before it.
    lines.append();
    lines.setValue(kind_.column("COD_"), host_.saleWorkingKey());
    lines.setValue("COD_TIP", COD_TIP);
    lines.setValue("COD_ATR", articles_->field("ID_ATR").asInt());
    lines.setValue("DSC_ATR", QStringLiteral(" "));
    lines.setValue(kind_.column("CTD_"), 0.0);
    lines.setValue(kind_.column("PRE_"), data::Money());
    lines.setValue(kind_.column("VAL_"), data::Money());
    lines.setValue("COD_CLF", 0);
    lines.setValue("COD_EDM", 0);
    // Built without this window as parent, so closing the list does not take the line form with
    // it.
    auto* form = new TfrmMan_PFAC2(main_, host_, kind_);
    form->setWindowTitle(QStringLiteral("Productos - Añadir"));
    host_.showSaleWindow(form);
    form->cbxProductoClick();
    // Set before close(), so the choice is already on record while the window closes.
    Gen = true;
    close();
    return form;
}

} // namespace tallora::invoicing
