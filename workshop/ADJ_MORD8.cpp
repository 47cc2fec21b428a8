/*
 * Builds the assignment worklist, runs its search and hands the current row to one of two child
 * windows. A single dataset, created with the window and reused by each search, feeds the grid,
 * the details view and the state dialog. It stays closed until the first search, so both row
 * handlers test isOpen() before they read a field. The main window supplies the connection, the
 * state table for the lookup and the place where the child windows are shown.
 */
#include "workshop/ADJ_MORD8.h"

#include "common/SearchPattern.h"
#include "data/Dataset.h"
#include "ui/DataControls.h"
#include "ui/Dialogs.h"
#include "workshop/ADJ_MDORD8.h"
#include "workshop/ADJ_MEN.h"
#include "workshop/DAT_ADJ.h"
#include "workshop/OrderLinesView.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

namespace tallora::workshop {

using namespace tallora;

TfrmMan_ORD8::TfrmMan_ORD8(TfrmMen_ADJ& main, QWidget* parent)
    : ChildWindow(parent), main_(main),
      assignments_(std::make_unique<data::Dataset>(main.connection())) {
    setObjectName(QStringLiteral("frmMan_ORD8"));
    setWindowTitle(QStringLiteral("Ajusteros Asignaciones"));
    setFixedClientSize(640, 400);
    // The state's name follows the state the dialog writes, without a new search.
    assignments_->addLookupField(QStringLiteral("EST2_ORD"), {QStringLiteral("EST_ORD")},
                                 *main.data().EST_ORD, {QStringLiteral("DSC_EST")},
                                 QStringLiteral("DSC2_EST"));

    txtNombre = new QLineEdit;
    txtNombre->setObjectName(QStringLiteral("txtNombre"));
    txtNombre->setMaxLength(50);
    connect(txtNombre, &QLineEdit::returnPressed, this, [this] { cmdBuscarClick(); });
    rgpVer = new ui::RadioGroup(QStringLiteral("Ver:"));
    rgpVer->setItems({QStringLiteral("En Proceso/Espera"), QStringLiteral("Cerradas")});
    // cmdBuscarClick() tests for index 1 and treats everything else as the first choice, so the
    // order of these two items is part of the query's logic.
    rgpVer->setItemIndex(0);
    cmdBuscar = new QPushButton(QStringLiteral("&Buscar"));
    cmdDetalles = new QPushButton(QStringLiteral("&Detalles"));
    cmdModificar = new QPushButton(QStringLiteral("Modificar"));
    cmdCancelar = new QPushButton(QStringLiteral("&Cancelar"));
    connect(cmdBuscar, &QPushButton::clicked, this, [this] { cmdBuscarClick(); });
    connect(cmdDetalles, &QPushButton::clicked, this, [this] { cmdDetallesClick(); });
    connect(cmdModificar, &QPushButton::clicked, this, [this] { cmdModificarClick(); });
    connect(cmdCancelar, &QPushButton::clicked, this, &QWidget::close);
    auto* f7 = new QShortcut(QKeySequence(Qt::Key_F7), this);
    // F7 answers only while the focus is in this window or one of its children, so it does not
    // fire from other windows open beside it.
    f7->setContext(Qt::WidgetWithChildrenShortcut);
    connect(f7, &QShortcut::activated, this, [this] { cmdModificarClick(); });

    grdDatos = new ui::Grid;
    grdDatos->setObjectName(QStringLiteral("grdDatos"));
    connect(grdDatos, &QAbstractItemView::doubleClicked, this, [this] { cmdDetallesClick(); });
    connect(grdDatos, &QAbstractItemView::activated, this, [this] { cmdDetallesClick(); });

    auto* search = new QHBoxLayout;
    search->addWidget(new QLabel(QStringLiteral("Nombre:")));
    search->addWidget(txtNombre, 1);
    search->addWidget(cmdBuscar);
    search->addWidget(rgpVer);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdDetalles);
    buttons->addWidget(cmdModificar);
    buttons->addWidget(cmdCancelar);
    auto* layout = new QVBoxLayout(body());
    layout->addLayout(search);
    layout->addWidget(grdDatos, 1);
    layout->addLayout(buttons);
}

// Defined here, where Dataset is a complete type; the header only declares it, and the unique_ptr
// cannot delete an incomplete type.
TfrmMan_ORD8::~TfrmMan_ORD8() = default;

void TfrmMan_ORD8::cmdBuscarClick() {
    // Only assignments of open orders, whatever their own state.
    const QString states = rgpVer->itemIndex() == 1
                               ? QStringLiteral("ORD2_DTA.EST_ORD = 'CE'")
                               : QStringLiteral("ORD2_DTA.EST_ORD IN ('PR', 'EE')");
    // Read before openQuery(), which opens the dataset and would make the test false on the first
    // search too.
    const bool first = !assignments_->isOpen();
    // The inner joins drop an assignment whose worker or order does not exist, while the left
    // joins keep one without a position or reference and leave that column null. o.EST_ORD tests
    // the order and the text in states tests the assignment, so "Cerradas" lists finished
    // assignments of orders still in process. The name goes in as a parameter; only fixed text is
    // joined to the SQL.
    assignments_->openQuery(
        QStringLiteral("SELECT ORD2_DTA.*, w.NOM_AJR AS AJR_ORD, p.NOM_PSC AS PSC_ORD, "
                       "r.REF_ORD AS REF_ORD FROM ORD2_DTA INNER JOIN DAT_AJR AS w ON w.ID_AJR "
                       "= ORD2_DTA.COD_AJR INNER JOIN DAT_ORD AS o ON o.ID_ORD = "
                       "ORD2_DTA.COD_ORD LEFT JOIN DAT_PSC AS p ON p.ID_PSC = ORD2_DTA.COD_PSC "
                       "LEFT JOIN DAT_ORD2 AS r ON r.COD_ORD = ORD2_DTA.COD_ORD WHERE "
                       "o.EST_ORD = 'PR' AND w.NOM_AJR LIKE ? ESCAPE '!' AND ") +
            states + QStringLiteral(" ORDER BY w.NOM_AJR, ORD2_DTA.COD_ORD, ORD2_DTA.COD_PSC"),
        {.params = {ContainsPattern(txtNombre->text())},
         .updateTable = QStringLiteral("ORD2_DTA")});
    // The grid is bound once and follows the same dataset through later searches. EST2_ORD is not
    // in the SELECT: it is the lookup field added in the constructor.
    if (first)
        grdDatos->setDataset(*assignments_, {{"AJR_ORD", "Ajustero", 190},
                                             {"PSC_ORD", "Posicion", 100},
                                             {"EST2_ORD", "Estado", 80},
                                             {"REF_ORD", "Referencia", 240}});
}

// Returns null without a message when there is no row, unlike cmdModificarClick(), which reports
// it.
OrderLinesView* TfrmMan_ORD8::cmdDetallesClick() {
    if (!assignments_->isOpen() || assignments_->isEmpty())
        return nullptr;
    const int order = assignments_->field("COD_ORD").asInt();
    auto* view = new OrderLinesView(main_.connection(), order, false,
                                    QStringLiteral("Ordene %1 - Todos los Detalles").arg(order));
    view->setObjectName(QStringLiteral("frmMan_DORD82"));
    ui::disableWhileOpen(view, this);
    main_.showChild(view);
    return view;
}

TfrmMan_DORD8* TfrmMan_ORD8::cmdModificarClick() {
    if (!assignments_->isOpen() || assignments_->isEmpty()) {
        ui::error(QStringLiteral("No hay Ajusteros para MODIFICAR"), this);
        return nullptr;
    }
    // The dialog receives this very dataset and not a copy, so the current row is put into edit
    // state before the dialog is built. Nothing in this method posts or cancels that edit.
    assignments_->edit();
    auto* dialog = new TfrmMan_DORD8(main_, *assignments_);
    dialog->setOpener(this, assignments_.get());
    main_.showChild(dialog);
    return dialog;
}

} // namespace tallora::workshop
