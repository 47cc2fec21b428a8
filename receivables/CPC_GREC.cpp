#include "receivables/CPC_GREC.h"

#include "receivables/CPC_MEN.h"
#include "receivables/CPC_MREC2.h"
#include "receivables/DAT_CPC.h"
#include "receivables/ReceiptPosting.h"
#include "ui/Dialogs.h"

#include <QCloseEvent>
#include <QVBoxLayout>

namespace tallora::receivables {

using namespace tallora;
using data::Money;

namespace {

QString BookCondition(data::Connection& db) {
    return ReceivablesParameters::read(db).CCondicion();
}

QString OrdersSql(data::Connection& db) {
    const QString side =
        ReceivablesParameters::read(db).CON_PMT == 1 ? QStringLiteral("A") : QStringLiteral("B");
    // "Cliente" is the owner, "Facturado a" the party billed; the vehicle as
    // every vehicle list shows it.
    return QStringLiteral("SELECT DAT_ORD.*, OWN.NOM_CLT AS CLT_ORD, BIL.NOM_CLT AS CLT2_ORD, "
                          "CONCAT('[', DAT_VHC.PLC_VHC, '][', IFNULL(DAT_MCV.NOM_MCV, ''), '][', "
                          "IFNULL(DAT_MDL.NOM_MDL, ''), '][', DAT_VHC.CLR_VHC, ']') AS VHC_ORD, "
                          "DAT_MND.SBL_MND FROM DAT_ORD "
                          "LEFT JOIN DAT_CLT OWN ON OWN.ID_CLT = DAT_ORD.COD_CLT2 "
                          "LEFT JOIN DAT_CLT BIL ON BIL.ID_CLT = DAT_ORD.COD_CLT "
                          "LEFT JOIN DAT_VHC ON DAT_VHC.ID_VHC = DAT_ORD.COD_VHC "
                          "LEFT JOIN DAT_MCV ON DAT_MCV.ID_MCV = DAT_VHC.COD_MCV "
                          "LEFT JOIN DAT_MDL ON DAT_MDL.ID_MDL = DAT_VHC.COD_MDL "
                          "LEFT JOIN DAT_MND ON DAT_MND.ID_MND = DAT_ORD.COD_MND "
                          "WHERE DAT_ORD.EST_ORD = 'PR' AND DAT_ORD.EST_AUD = '") +
           side + QStringLiteral("' ORDER BY DAT_ORD.ID_ORD");
}

QString InvoicesSql(const QString& condition) {
    return QStringLiteral(
               "SELECT DAT_FAC.*, DAT_CLT.NOM_CLT AS CLT_FAC, DAT_CND.DSC_CND AS CND_FAC, "
               "NCF_CTL.NCF_NCF AS NCCL_FAC, DAT_MND.DSC_MND AS MND_FAC FROM DAT_FAC "
               "LEFT JOIN DAT_CLT ON DAT_CLT.ID_CLT = DAT_FAC.COD_CLT "
               "LEFT JOIN DAT_CND ON DAT_CND.ID_CND = DAT_FAC.COD_CND "
               "LEFT JOIN NCF_CTL ON NCF_CTL.ID_NCCL = DAT_FAC.COD_NCCL "
               "LEFT JOIN DAT_MND ON DAT_MND.ID_MND = DAT_FAC.COD_MND "
               "WHERE DAT_FAC.EST_FAC = 'PR' AND DAT_FAC.IDC_DOC") +
           condition + QStringLiteral(" ORDER BY DAT_FAC.ID_FAC");
}

// The values every new receipt starts with.
void StartReceipt(data::Dataset& rec, int kind, int doc) {
    rec.append();
    rec.setValue("TIP_REC", kind);
    rec.setValue("COD_DOC", doc);
    rec.setValue("FCH_REC", QDate::currentDate());
    for (const char* zero : {"PEFE_REC", "PCHQ_REC", "PTAR_REC", "PACH_REC", "PCCLT_REC",
                             "COD_TIMP", "SIS_REC", "COD_EDM", "COD_DRO", "IDC_DOC"})
        rec.setValue(QString::fromLatin1(zero), 0);
    rec.setValue("CCLT_REC", Money());
    rec.setValue("MNT_RPD", Money());
}

} // namespace

TfrmGen_Rec::TfrmGen_Rec(TfrmMen_CPC& main, QWidget* parent) : ChildWindow(parent), main_(main) {
    setObjectName(QStringLiteral("frmGen_Rec"));
    setWindowTitle(QStringLiteral("Generar - Recibo de Ingreso"));
    setFixedClientSize(280, 110);
    cmdAdelanto = new QPushButton(QStringLiteral("&Adelanto a Orden de Pedido"));
    cmdPago = new QPushButton(QStringLiteral("&Pago de Factura"));
    connect(cmdAdelanto, &QPushButton::clicked, this, [this] { cmdAdelantoClick(); });
    connect(cmdPago, &QPushButton::clicked, this, [this] { cmdPagoClick(); });
    auto* layout = new QVBoxLayout(body());
    layout->addWidget(cmdAdelanto);
    layout->addWidget(cmdPago);
}

TfrmGen_Rec2* TfrmGen_Rec::cmdAdelantoClick() {
    GEN_REC = true;
    close();
    auto* picker = new TfrmGen_Rec2(main_);
    picker->setOpenedBy(main_.RecibodeIngreso1);
    main_.showChild(picker);
    return picker;
}

TfrmGen_Rec3* TfrmGen_Rec::cmdPagoClick() {
    GEN_REC = true;
    close();
    auto* picker = new TfrmGen_Rec3(main_);
    picker->setOpenedBy(main_.RecibodeIngreso1);
    main_.showChild(picker);
    return picker;
}

ReceiptPicker::ReceiptPicker(TfrmMen_CPC& main, const QString& caption, const QString& emptyMessage,
                             const QString& sql, const QList<data::GridColumn>& columns,
                             QWidget* parent)
    : ChildWindow(parent), main_(main), emptyMessage_(emptyMessage),
      list_(std::make_unique<data::Dataset>(main.connection())) {
    setWindowTitle(caption);
    setClientSize(760, 360);
    list_->openQuery(sql);
    grdDatos = new ui::Grid(*list_, columns);
    grdDatos->setObjectName(QStringLiteral("grdDatos"));
    cmdSeleccionar = new QPushButton(QStringLiteral("&Seleccionar"));
    connect(cmdSeleccionar, &QPushButton::clicked, this, [this] { cmdSeleccionarClick(); });
    connect(grdDatos, &ui::Grid::rowChosen, this, [this] { cmdSeleccionarClick(); });
    auto* layout = new QVBoxLayout(body());
    layout->addWidget(grdDatos);
    layout->addWidget(cmdSeleccionar, 0, Qt::AlignRight);
}

ReceiptPicker::~ReceiptPicker() = default;

TfrmMan_Rec2* ReceiptPicker::cmdSeleccionarClick() {
    if (list_->isEmpty()) {
        ui::error(emptyMessage_, this);
        return nullptr;
    }
    data::Dataset& rec = *main_.data().DAT_REC;
    const Money rest = fill(rec);
    auto* editor = new TfrmMan_Rec2(main_, rest);
    editor->requireRights([&main = main_] { return main.mayDo(ReceivablesMenu::Entradas); });
    editor->setOpenedBy(main_.RecibodeIngreso1);
    GEN_REC = true;
    close();
    main_.showChild(editor);
    return editor;
}

void ReceiptPicker::closeEvent(QCloseEvent* event) {
    ChildWindow::closeEvent(event);
    if (event->isAccepted() && !GEN_REC)
        main_.RecibodeIngreso1Click();
}

TfrmGen_Rec2::TfrmGen_Rec2(TfrmMen_CPC& main, QWidget* parent)
    : ReceiptPicker(main, QStringLiteral("Seleccionar - Orden de Pedido"),
                    QStringLiteral("No hay Ordenes de Pedido en Proceso"),
                    OrdersSql(main.connection()),
                    {{"ID_ORD", "Codigo", 60},
                     {"FCH_ORD", "Fecha", 80, data::DisplayFormat::Date},
                     {"CLT_ORD", "Cliente", 160},
                     {"VHC_ORD", "Vehiculo", 100},
                     {"CLT2_ORD", "Facturado a", 160},
                     {"STOT1_ORD", "Sub-Total 1", 90, data::DisplayFormat::Money},
                     {"STOT2_ORD", "Sub-Total 2", 90, data::DisplayFormat::Money},
                     {"DES_ORD", "Desc. %", 50},
                     {"DES2_ORD", "Descuento", 80, data::DisplayFormat::Money},
                     {"DES21_ORD", "Desc. %", 50},
                     {"DES22_ORD", "Descuento", 80, data::DisplayFormat::Money},
                     {"IMP_ORD", "ITBIS %", 50},
                     {"IMP2_ORD", "ITBIS", 80, data::DisplayFormat::Money},
                     {"SBL_MND", "Simbolo", 50},
                     {"TDC_ORD", "Tasa de Cambio", 80},
                     {"TOT_ORD", "Total", 90, data::DisplayFormat::Money},
                     {"NOT_ORD", "Notas", 200}},
                    parent) {
    setObjectName(QStringLiteral("frmGen_Rec2"));
    grdDatos->setObjectName(QStringLiteral("grdNotasdePedido"));
}

Money TfrmGen_Rec2::fill(data::Dataset& rec) {
    data::Dataset& order = list();
    const int id = order.field("ID_ORD").asInt();
    const Money rest = ReceiptRest(main_.connection(), 1, id);
    StartReceipt(rec, 1, id);
    rec.setValue("COD_CLT", order.field("COD_CLT").asInt());
    rec.setValue("COD_VND", 0);
    rec.setValue("COD_MND", order.field("COD_MND").asInt());
    rec.setValue("TDC_REC", order.field("TDC_ORD").asDouble());
    rec.setValue("TDC2_REC", order.field("TDC2_ORD").asDouble());
    rec.setValue("MNT_REC", rest);
    rec.setValue("CCT_REC",
                 QStringLiteral("Adelanto a Orden de Pedido No.:") + QString::number(id));
    return rest;
}

TfrmGen_Rec3::TfrmGen_Rec3(TfrmMen_CPC& main, QWidget* parent)
    : ReceiptPicker(main, QStringLiteral("Seleccionar - Factura"),
                    QStringLiteral("No hay Facturas a Decontado que Cobrar"),
                    InvoicesSql(BookCondition(main.connection())),
                    {{"ID_FAC", "ID#", 60},
                     {"FCH_FAC", "Fecha", 80, data::DisplayFormat::Date},
                     {"FCHV_FAC", "Fecha Venc.", 80, data::DisplayFormat::Date},
                     {"CLT_FAC", "Cliente", 160},
                     {"CND_FAC", "Condiciones", 100},
                     {"NCCL_FAC", "Numero de C.F.", 130},
                     {"STOT1_FAC", "Sub-Total 1", 90, data::DisplayFormat::Money},
                     {"STOT2_FAC", "Sub-Total 2", 90, data::DisplayFormat::Money},
                     {"DES_FAC", "Desc. %", 50},
                     {"DES2_FAC", "Descuento", 80, data::DisplayFormat::Money},
                     {"DES21_FAC", "Desc. %", 50},
                     {"DES22_FAC", "Descuento", 80, data::DisplayFormat::Money},
                     {"IMP_FAC", "ITBIS %", 50},
                     {"IMP2_FAC", "ITBIS", 80, data::DisplayFormat::Money},
                     {"MND_FAC", "Moneda", 60},
                     {"TOT_FAC", "Total", 90, data::DisplayFormat::Money},
                     {"DDC_FAC", "Deducible", 80, data::DisplayFormat::Money},
                     {"NOT_FAC", "Notas", 200}},
                    parent),
      CCondicion(BookCondition(main.connection())) {
    setObjectName(QStringLiteral("frmGen_Rec3"));
}

Money TfrmGen_Rec3::fill(data::Dataset& rec) {
    data::Dataset& invoice = list();
    const int id = invoice.field("ID_FAC").asInt();
    const Money rest = ReceiptRest(main_.connection(), 2, id);
    StartReceipt(rec, 2, id);
    rec.setValue("COD_CLT", invoice.field("COD_CLT").asInt());
    rec.setValue("COD_VND", invoice.field("COD_VND").asInt());
    rec.setValue("COD_MND", invoice.field("COD_MND").asInt());
    rec.setValue("TDC_REC", invoice.field("TDC_FAC").asDouble());
    rec.setValue("TDC2_REC", invoice.field("TDC2_FAC").asDouble());
    rec.setValue("MNT_REC", rest);
    rec.setValue("CCT_REC", QStringLiteral("Pago de la Factura No.:") + QString::number(id));
    return rest;
}

} // namespace tallora::receivables
