/*
 * Finds articles by whatever mix of id, code and name is filled in and shows them in a grid backed
 * by a dataset of its own. Choosing a result changes no data: it only moves the cursor of the
 * shared article dataset and of the list window that opened the search.
 */
#include "inventory/INV_BATR.h"

#include "common/SearchPattern.h"
#include "inventory/DAT_INV.h"
#include "inventory/INV_MATR.h"
#include "ui/Dialogs.h"

#include <QFormLayout>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace tallora::inventory {

using namespace tallora;

TfrmBus_ATR::TfrmBus_ATR(InventoryContext main, TfrmMan_ATR* list, QWidget* parent)
    : SearchWindow(QStringLiteral("Buscar - Producto"), QStringLiteral("ID. Producto:"), parent),
      main_(main), list_(list), results_(main.connection()) {
    setObjectName(QStringLiteral("frmBus_ATR"));
    // Up to nine digits without a leading zero, so the toInt() in cmdBuscarClick cannot overflow.
    txtValor->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[1-9][0-9]{0,8}")), txtValor));
    txtCodigo = new QLineEdit;
    txtCodigo->setObjectName(QStringLiteral("txtCodigo"));
    txtCodigo->setMaxLength(20);
    txtNombre = new QLineEdit;
    txtNombre->setObjectName(QStringLiteral("txtNombre"));
    txtNombre->setMaxLength(50);
    auto* criteria = new QFormLayout;
    criteria->addRow(QStringLiteral("Cod. Producto:"), txtCodigo);
    criteria->addRow(QStringLiteral("Nomb. Producto:"), txtNombre);
    rows()->addLayout(criteria);
    // The condition that is never true opens the dataset with its columns but no rows, which gives
    // the grid fields to show before the first search.
    results_.openQuery(QStringLiteral("SELECT ID_ATR, IDN_ATR, NOM_ATR FROM DAT_ATR WHERE 1 = 0"));
    grdResultados = new ui::Grid(
        results_, {{"ID_ATR", "ID#", 50}, {"IDN_ATR", "Codigo", 110}, {"NOM_ATR", "Nombre", 230}});
    grdResultados->setObjectName(QStringLiteral("grdResultados"));
    rows()->addWidget(grdResultados, 1);
    cmdSeleccionar = new QPushButton(QStringLiteral("&Seleccionar"));
    cmdSeleccionar->setObjectName(QStringLiteral("cmdSeleccionar"));
    rows()->addWidget(cmdSeleccionar, 0, Qt::AlignRight);
    connect(cmdSeleccionar, &QPushButton::clicked, this, &TfrmBus_ATR::cmdSeleccionarClick);
    connect(txtCodigo, &QLineEdit::returnPressed, this, &TfrmBus_ATR::cmdBuscarClick);
    connect(txtNombre, &QLineEdit::returnPressed, this, &TfrmBus_ATR::cmdBuscarClick);
    setClientSize(460, 360);
}

void TfrmBus_ATR::cmdBuscarClick() {
    // Conditions and parameters grow in the same order, because the placeholders are bound by
    // position. Id 12 with a name gives "ID_ATR = ? AND NOM_ATR LIKE ? ESCAPE '!'" with 12 first
    // and the pattern second. With all three boxes empty there is no WHERE and the whole table is
    // listed.
    QStringList conditions;
    QVariantList params;
    if (!txtValor->text().isEmpty()) {
        conditions << QStringLiteral("ID_ATR = ?");
        params << txtValor->text().toInt();
    }
    if (!txtCodigo->text().isEmpty()) {
        conditions << QStringLiteral("IDN_ATR LIKE ? ESCAPE '!'");
        params << ContainsPattern(txtCodigo->text());
    }
    if (!txtNombre->text().isEmpty()) {
        conditions << QStringLiteral("NOM_ATR LIKE ? ESCAPE '!'");
        params << ContainsPattern(txtNombre->text());
    }
    QString sql = QStringLiteral("SELECT ID_ATR, IDN_ATR, NOM_ATR FROM DAT_ATR");
    if (!conditions.isEmpty())
        sql += QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
    results_.openQuery(sql + QStringLiteral(" ORDER BY NOM_ATR, ID_ATR"), {.params = params});
}

void TfrmBus_ATR::cmdSeleccionarClick() {
    data::Dataset& atr = *main_.data().DAT_ATR;
    // Moving the article dataset during an edit would take it off the row being edited. `list_` is
    // a QPointer, so it reads as null once the list window has been destroyed while this one
    // stayed open.
    if (results_.isEmpty() || atr.isEditing() || !list_ || !list_->isEnabled())
        return;
    const QVariant id = results_.field("ID_ATR").value();
    atr.locate("ID_ATR", id);
    list_->dataset().locate("ID_ATR", id);
}

} // namespace tallora::inventory
