/*
 * Lists work orders by state, finds one by number and opens its registration. Choosing a state
 * rebuilds the query and reopens the one dataset that the grid, the search and "&Actualizar"
 * share, so a search covers just the orders of the state now listed. "&Actualizar" first puts the
 * program-wide DAT_ORD2 dataset into edit or insert for the current order and only then builds the
 * form, which works on that pending row.
 */
#include "workshop/ADT_MORD2221.h"

#include "common/ParameterRow.h"
#include "data/Dataset.h"
#include "ui/Dialogs.h"
#include "workshop/ADT_MEN.h"
#include "workshop/ADT_MORD2222.h"
#include "workshop/DAT_ADT.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QVBoxLayout>
#include <algorithm>

namespace tallora::workshop {

using namespace tallora;
using data::DisplayFormat;

TfrmMan_ORD2221::TfrmMan_ORD2221(TfrmMen_ADT& main, QWidget* parent)
    : ListWindow(QStringLiteral("Mantenimiento - Listado de Ordenes"), main.connection(), parent),
      main_(main) {
    setObjectName(QStringLiteral("frmMan_ORD2221"));
    setClientSize(760, 400);
    setMinimumSize(539, 327);

    rgpOrdenes = new ui::RadioGroup(QStringLiteral("Ordenes:"));
    rgpOrdenes->setItems({QStringLiteral("Todas"), QStringLiteral("Abiertas"),
                          QStringLiteral("Cerradas"), QStringLiteral("Canceladas")});
    // Set before the handler is connected, so it cannot run the query here; the first load is the
    // explicit rgpOrdenesClick() call below, which must come before the grid is attached to the
    // dataset.
    rgpOrdenes->setItemIndex(0);
    connect(rgpOrdenes, &ui::RadioGroup::itemChosen, this, [this] { rgpOrdenesClick(); });
    txtOrden = new QLineEdit;
    txtOrden->setObjectName(QStringLiteral("txtOrden"));
    // The upper limit keeps the number inside a 32-bit int. With a validator set, Enter in an
    // empty box sends no returnPressed, while the button still runs the search and reports the
    // failure.
    txtOrden->setValidator(new QIntValidator(0, 999999999, txtOrden));
    connect(txtOrden, &QLineEdit::returnPressed, this, [this] { cmdBuscarClick(); });
    cmdBuscar = new QPushButton(QStringLiteral("&Buscar"));
    connect(cmdBuscar, &QPushButton::clicked, this, [this] { cmdBuscarClick(); });
    cboLado = new QComboBox;
    cboLado->addItems({QStringLiteral("A"), QStringLiteral("B")});
    auto* row = new QHBoxLayout;
    row->addWidget(rgpOrdenes);
    row->addWidget(new QLabel(QStringLiteral("Orden No.:")));
    row->addWidget(txtOrden);
    row->addWidget(cmdBuscar);
    row->addWidget(cboLado);
    row->addStretch();
    // The cast relies on the body of ListWindow having a vertical box layout; index 1 places the
    // row after its first item.
    static_cast<QVBoxLayout*>(body()->layout())->insertLayout(1, row);
    cmdActualizar = addButton(QStringLiteral("&Actualizar"), [this] { cmdActualizarClick(); });

    // The number in the other book and the side only matter with two books.
    const bool twoBooks = main_.CON_PMT != 1;
    cboLado->setVisible(twoBooks);
    // CON_PMT 1 selects "A" and 2 selects "B"; other values are clamped to the nearer one. The box
    // matters even while hidden, because cmdBuscarClick() reads its index.
    cboLado->setCurrentIndex(std::clamp(main_.CON_PMT - 1, 0, 1));
    rgpOrdenesClick();
    grdDatos->setDataset(dataset(), {{"ID_ORD", "Codigo", 60},
                                     {"IDC_DOC", "Codigo en A", 75},
                                     {"FCH_ORD", "Fecha", 80, DisplayFormat::Date},
                                     {"EST_FAC", "Factura", 85},
                                     {"NOM_CLT2", "Propietario", 180},
                                     {"COD_CLT2", "ID. Propietario", 95},
                                     {"TPE_ORD", "Tiempo de Entrega", 115, DisplayFormat::Date},
                                     {"DES_ORD", "Desc. %", 60, DisplayFormat::Rate},
                                     {"IMP_ORD", "ITBIS %", 55},
                                     {"TOT_ORD", "Total", 100, DisplayFormat::Money}});
    // Column 1 is IDC_DOC by its place in the list above, so this index has to follow a reordering
    // of the columns.
    grdDatos->setColumnHidden(1, !twoBooks);
}

// The codes stand in the order of the radio items, and the null entry means no filter. Item 2,
// "Cerradas", adds EST_ORD = 'CE'; an index of -1 is clamped to 0 and lists all orders.
void TfrmMan_ORD2221::rgpOrdenesClick() {
    static const char* const states[] = {nullptr, "PR", "CE", "AN"};
    const int index = std::clamp(rgpOrdenes->itemIndex(), 0, 3);
    QString sql = QStringLiteral("SELECT DAT_ORD.*, ") + OrderInvoiceSql("DAT_ORD") +
                  QStringLiteral(" AS EST_FAC, c.NOM_CLT AS NOM_CLT2 FROM DAT_ORD LEFT JOIN "
                                 "DAT_CLT AS c ON c.ID_CLT = DAT_ORD.COD_CLT2");
    QVariantList params;
    if (states[index]) {
        sql += QStringLiteral(" WHERE DAT_ORD.EST_ORD = ?");
        params << QString::fromLatin1(states[index]);
    }
    sql += QStringLiteral(" ORDER BY DAT_ORD.ID_ORD");
    if (dataset().isOpen())
        dataset().close();
    dataset().openQuery(sql, {.params = params});
}

void TfrmMan_ORD2221::cmdBuscarClick() {
    // The own number when the side box names this database's book, else the
    // number the order has in the other book.
    const int book = ParameterRow(main_.connection()).book();
    // In book 1, "A" searches ID_ORD and "B" searches IDC_DOC; in book 2 it is the other way
    // round.
    const bool ownBook =
        (cboLado->currentIndex() == 0 && book == 1) || (cboLado->currentIndex() == 1 && book == 2);
    bool isNumber = false;
    const int number = txtOrden->text().trimmed().toInt(&isNumber);
    // Empty text fails the conversion, and 0 is refused before the search, so a row whose IDC_DOC
    // is 0 is never matched.
    if (!isNumber || number == 0 ||
        !dataset().locate(ownBook ? QStringLiteral("ID_ORD") : QStringLiteral("IDC_DOC"), number))
        ui::error(QStringLiteral("So se encontro la Orden"), this);
}

TfrmMan_ORD2222* TfrmMan_ORD2221::cmdActualizarClick() {
    if (dataset().isEmpty()) {
        ui::info(QStringLiteral("No hay Ordenes para ACTUALIZAR"), this);
        return nullptr;
    }
    const int orderId = dataset().field("ID_ORD").asInt();
    data::Dataset& registration = *main_.data().DAT_ORD2;
    const QString reference = RegistrationReference(main_.connection(), orderId);
    // Reads the registrations again so that one stored since the last read is edited instead of a
    // second one being appended for the same order.
    registration.requery();
    if (registration.locate(QStringLiteral("COD_ORD"), orderId)) {
        registration.edit();
        registration.setValue(QStringLiteral("REF_ORD"), reference);
    } else {
        registration.append();
        registration.setValue(QStringLiteral("COD_ORD"), orderId);
        registration.setValue(QStringLiteral("REF_ORD"), reference);
        for (const char* flag :
             {"CCP_ORD", "ADR_ORD", "DDR_ORD", "PDR_ORD", "PTR_ORD", "BDR_ORD", "LDR_ORD"})
            registration.setValue(QString::fromLatin1(flag), 0);
    }
    // The registration must already be in edit or insert here: the constructor binds controls to
    // it and shows its REF_ORD.
    auto* form = new TfrmMan_ORD2222(main_, orderId);
    openEditor(form, QStringLiteral("Ordenes"));
    form->bringToFront();
    form->grdAjusteros->setFocus();
    return form;
}

} // namespace tallora::workshop
