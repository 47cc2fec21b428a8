/*
 * Lets the user pick a debt from a list, set an amount and a date, and go on to the receipt that
 * collects it. Derived classes supply the query, the document number and the concept through
 * virtual methods. Moving through the list proposes the row's debt as the amount, and accepting
 * copies the list row and the scratch row into a new row of the shared DAT_REC dataset. The window
 * then stays disabled until the receipt closes, when Guar decides whether it closes too or becomes
 * usable again.
 */
#include "receivables/CollectionChoice.h"

#include "receivables/CPC_MEN.h"
#include "receivables/CollectionPosting.h"
#include "receivables/DAT_CPC.h"
#include "receivables/ReceiptPosting.h"
#include "ui/Dialogs.h"

#include <QCloseEvent>
#include <QFormLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "receivables/CollectionReceipt.h"

namespace tallora::receivables {

using namespace tallora;
using data::Money;

// `sql` is nested as a derived table, so it must be a complete SELECT. The left join keeps rows
// whose COD_MND has no match in DAT_MND; their SBL_MND is null.
QString WithSymbol(const QString& sql) {
    return QStringLiteral("SELECT L.*, DAT_MND.SBL_MND FROM (") + sql +
           QStringLiteral(") AS L LEFT JOIN DAT_MND ON DAT_MND.ID_MND = L.COD_MND");
}

CollectionChoice::CollectionChoice(TfrmMen_CPC& main, int kind, const QString& caption,
                                   const QString& listLabel, const QString& emptyMessage,
                                   const QList<data::GridColumn>& columns, QWidget* parent)
    : ChildWindow(parent), main_(main), kind_(kind), emptyMessage_(emptyMessage), columns_(columns),
      list_(std::make_unique<data::Dataset>(main.connection())),
      scratch_(std::make_unique<data::Dataset>(main.connection())) {
    setWindowTitle(caption);
    setClientSize(600, 380);
    CCondicion = ReceivablesParameters::read(main.connection()).CCondicion();
    // The filter matches no row, so the table is opened only for its columns. The appended row
    // gives the two boxes fields to bind to.
    scratch_->openTable(QStringLiteral("CXC_ABN"), {.filter = QStringLiteral("1 = 0")});
    scratch_->append();
    scratch_->setValue("FCH_ABN", QDate::currentDate());
    scratch_->setValue("MNT_ABN", Money());

    grdDatos = new ui::Grid;
    grdDatos->setObjectName(QStringLiteral("grdDatos"));
    txtMonto = new ui::LineEdit;
    txtMonto->setObjectName(QStringLiteral("txtMonto"));
    txtMonto->setDisplayFormat(data::DisplayFormat::Money);
    txtMonto->bind(*scratch_, "MNT_ABN");
    txtFecha = new ui::LineEdit;
    txtFecha->setObjectName(QStringLiteral("txtFecha"));
    txtFecha->setEditMask(QStringLiteral("!99/99/0000;1;_"));
    txtFecha->bind(*scratch_, "FCH_ABN");
    cmdAceptar = new QPushButton(QStringLiteral("&Aceptar"));
    cmdCancelar = new QPushButton(QStringLiteral("&Cancelar"));
    ui::ConnectAccept(cmdAceptar, *this, [this] { cmdAceptarClick(); });
    connect(cmdCancelar, &QPushButton::clicked, this, [this] { close(); });
    auto* boxes = new QFormLayout;
    boxes->addRow(QStringLiteral("Monto:"), txtMonto);
    boxes->addRow(QStringLiteral("Fecha:"), txtFecha);
    auto* buttons = new QHBoxLayout;
    buttons->addLayout(boxes);
    buttons->addStretch();
    buttons->addWidget(cmdAceptar);
    buttons->addWidget(cmdCancelar);
    auto* layout = new QVBoxLayout(body());
    layout->addWidget(new QLabel(listLabel));
    layout->addWidget(grdDatos);
    layout->addLayout(buttons);

    // Changing rows overwrites a typed amount with the new row's debt, so an amount meant for one
    // debt is not carried over to another.
    list_->onAfterScroll([this](data::Dataset& rows) {
        if (rows.isEmpty() || !scratch_->isEditing())
            return;
        scratch_->setValue("MNT_ABN", owed());
    });
}

CollectionChoice::~CollectionChoice() = default;

Money CollectionChoice::owed() const {
    return list_->field("BAL_FAC").asMoney().roundedToCents();
}

// Cannot be part of the constructor: listSql() is pure virtual and has no implementation to call
// while the base is being built.
bool CollectionChoice::inicio() {
    list_->openQuery(listSql());
    grdDatos->setDataset(*list_, columns_);
    if (list_->isEmpty()) {
        ui::info(emptyMessage_, this);
        close();
        return false;
    }
    list_->first();
    scratch_->setValue("MNT_ABN", owed());
    return true;
}

TfrmGen_CRec* CollectionChoice::cmdAceptarClick() {
    const Money amount = scratch_->field("MNT_ABN").asMoney();
    if (!(amount > Money())) {
        ui::error(QStringLiteral("El Monto especificado no puede ser menor o igual a 0.00"), this);
        return nullptr;
    }
    if (list_->isEmpty() || amount > owed()) {
        ui::error(QStringLiteral("El Monto especificado es mayor a la Deuda"), this);
        return nullptr;
    }
    const ReceivablesParameters pmt = ReceivablesParameters::read(main_.connection());
    const int currency = list_->field("COD_MND").asInt();
    data::Dataset& rec = *main_.data().DAT_REC;
    rec.append();
    rec.setValue("TIP_REC", kind_);
    rec.setValue("COD_DOC", document());
    rec.setValue("FCH_REC", scratch_->field("FCH_ABN").asDate());
    rec.setValue("COD_CLT", list_->field("COD_CLT").asInt());
    rec.setValue("COD_MND", currency);
    rec.setValue("TDC_REC", pmt.TDC_PMT);
    rec.setValue("TDC2_REC", pmt.TDC2_PMT);
    rec.setValue("MNT_REC", amount);
    rec.setValue("MNT_RPD", Money());
    rec.setValue("CCLT_REC", Money());
    rec.setValue("CCT_REC", conceptText());
    for (const char* zero : {"COD_VND", "COD_TIMP", "PEFE_REC", "PCHQ_REC", "PTAR_REC", "PACH_REC",
                             "PCCLT_REC", "COD_EDM", "COD_DRO", "IDC_DOC"})
        rec.setValue(QString::fromLatin1(zero), 0);
    rec.setValue("SIS_REC", 1);
    auto* receipt = new TfrmGen_CRec(main_, rec, currency, Money());
    receipt->choice = this;
    // Captures the main window and not this one, so the check does not depend on this choice still
    // existing when it runs.
    receipt->requireRights([&main = main_] { return main.mayDo(ReceivablesMenu::Entradas); });
    receipt->setOpenedBy(main_.CuentasporCobrar1);
    main_.showChild(receipt);
    setEnabled(false);
    connect(receipt, &ui::ChildWindow::closed, this, [this] {
        if (Guar)
            close();
        else
            setEnabled(true);
    });
    return receipt;
}

// The base class may ignore the event, and then the window stays open. A close that went through
// without a saved receipt runs the main window's CuentasporCobrar1Click.
void CollectionChoice::closeEvent(QCloseEvent* event) {
    ChildWindow::closeEvent(event);
    if (event->isAccepted() && !Guar)
        main_.CuentasporCobrar1Click();
}

} // namespace tallora::receivables
