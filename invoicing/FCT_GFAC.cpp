#include "invoicing/FCT_GFAC.h"

#include "data/ChangeStamp.h"
#include "data/Command.h"
#include "data/Connection.h"
#include "data/DataError.h"
#include "data/Dataset.h"
#include "invoicing/DAT_FCT.h"
#include "invoicing/FCT_GFAC3.h"
#include "invoicing/FCT_MEN.h"
#include "invoicing/FCT_MFAC4.h"
#include "invoicing/FCT_MFAC5.h"
#include "invoicing/InvoicePosting.h"
#include "invoicing/InvoiceReports.h"
#include "ui/Dialogs.h"

#include <QCloseEvent>
#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace tallora::invoicing {

using namespace tallora;
using data::Money;

namespace {

const QString NoneToChoose = QStringLiteral("No hay Ordenes de Trabajo para Seleccionar");

// The vehicle reference every vehicle lookup shows, of the vehicle aliased `v`.
const QString VehicleReference = QStringLiteral(
    "CONCAT('[', v.PLC_VHC, '][', IFNULL(mc.NOM_MCV, ''), '][', IFNULL(md.NOM_MDL, ''), '][', "
    "v.CLR_VHC, ']')");
const QString VehicleJoins = QStringLiteral(
    " LEFT JOIN DAT_MCV mc ON mc.ID_MCV = v.COD_MCV LEFT JOIN DAT_MDL md ON md.ID_MDL = v.COD_MDL");

QString OrdersSql(int book) {
    return QStringLiteral("SELECT o.*, bil.NOM_CLT AS CLT_ORD, ") + VehicleReference +
           QStringLiteral(" AS VHC_ORD, own.NOM_CLT AS CLT2_ORD, mnd.SBL_MND FROM DAT_ORD o "
                          "LEFT JOIN DAT_CLT bil ON bil.ID_CLT = o.COD_CLT "
                          "LEFT JOIN DAT_CLT own ON own.ID_CLT = o.COD_CLT2 "
                          "LEFT JOIN DAT_VHC v ON v.ID_VHC = o.COD_VHC") +
           VehicleJoins +
           QStringLiteral(" LEFT JOIN DAT_MND mnd ON mnd.ID_MND = o.COD_MND "
                          "WHERE o.COD_TIP <> 2 AND o.EST_ORD = 'CE' AND o.EST_AUD = '%1' AND NOT ")
               .arg(book == 1 ? QLatin1Char('A') : QLatin1Char('B')) +
           OrderBilledCondition + QStringLiteral(" ORDER BY o.ID_ORD");
}

// An invoice with a deductible, not annulled, is offered until a later
// invoice that is not annulled bills its deductible: same order, vehicle and
// owner, with a line of the deductible article.
QString DeductiblesSql(int book) {
    return QStringLiteral("SELECT f.*, bil.NOM_CLT AS CLT_FAC, ") + VehicleReference +
           QStringLiteral(" AS VHC_FAC, own.NOM_CLT AS CLT2_FAC FROM DAT_FAC f "
                          "LEFT JOIN DAT_CLT bil ON bil.ID_CLT = f.COD_CLT "
                          "LEFT JOIN DAT_CLT own ON own.ID_CLT = f.COD_CLT2 "
                          "LEFT JOIN DAT_VHC v ON v.ID_VHC = f.COD_VHC") +
           VehicleJoins + QStringLiteral(" WHERE f.DDC_FAC > 0 AND f.EST_FAC <> 'AN'") +
           (book == 1 ? QString() : QStringLiteral(" AND f.IDC_DOC = 0")) +
           QStringLiteral(
               " AND NOT EXISTS (SELECT 1 FROM DAT_FAC d WHERE d.ID_FAC > f.ID_FAC AND d.EST_FAC "
               "<> 'AN' AND d.COD_ORD = f.COD_ORD AND d.COD_VHC = f.COD_VHC AND d.COD_CLT2 = "
               "f.COD_CLT2 AND EXISTS (SELECT 1 FROM FAC_DTA dl WHERE dl.COD_FAC = d.ID_FAC AND "
               "dl.COD_ATR = (SELECT COD_ATR FROM DAT_FPMT LIMIT 1))) ORDER BY f.ID_FAC");
}

// The columns every way of starting writes alike.
void StartRow(data::Dataset& fac, const InvoiceStartParameters& pmt, int kind) {
    fac.append();
    fac.setValue("IDC_DOC", 0);
    fac.setValue("IDN_FAC", 0);
    fac.setValue("FCH_FAC", QDate::currentDate());
    fac.setValue("COD_TIP", kind);
    fac.setValue("COD_FAC", 0);
    fac.setValue("COD_DRO", 0);
    fac.setValue("COD_CND", 0);
    fac.setValue("COD_NCCL", 0);
    fac.setValue("TDC_FAC", pmt.TDC_PMT);
    fac.setValue("TDC2_FAC", pmt.TDC2_PMT);
    fac.setValue("DDC_FAC", Money());
    fac.setValue("EST_FAC", QStringLiteral("PR"));
    fac.setValue("COD_EDM", 0);
}

} // namespace

void PrepareInvoiceEditor(TfrmMen_FCT& main, TfrmMan_FAC2& editor) {
    TfrmMen_FCT* program = &main;
    editor.vehicleSearch = [program](TfrmMan_FAC2& on) {
        QPointer<TfrmMan_FAC2> invoice(&on);
        auto* search = new TfrmMan_FAC4(*program, [invoice] {
            if (invoice)
                invoice->cbxVehiculoClick();
        });
        program->showChild(search);
        return search;
    };
    editor.reprintOptions = [program](int id) {
        auto* reprint = new TfrmMan_FAC5(*program, id, 2);
        reprint->setOpenedBy(program->Facturas1);
        program->showChild(reprint);
    };
    QPointer<TfrmMan_FAC2> window(&editor);
    editor.printInvoice = [program, window](int id) {
        PrintInvoice(*program, id, InvoiceFiscalType::FromSeries, window);
    };
}

TfrmMan_FAC2* OpenStartedInvoice(TfrmMen_FCT& main, const QString& caption,
                                 const StartingLines& lines) {
    auto* editor = new TfrmMan_FAC2(main);
    PrepareInvoiceEditor(main, *editor);
    editor->setWindowTitle(caption);
    editor->requireRights([&main] { return main.mayDo(InvoicingMenu::Generar); });
    editor->setOpenedBy(main.Facturas1);
    main.showChild(editor);
    if (!lines) {
        editor->totales();
        return editor;
    }
    for (const InvoiceLine& line : *lines)
        editor->addLine(line);
    if (!editor->cbxFacturadoaClick())
        return nullptr;
    editor->totales();
    return editor;
}

void AppendBlankInvoice(data::Dataset& fac, const InvoiceStartParameters& pmt, int user) {
    StartRow(fac, pmt, 1);
    fac.setValue("COD_ORD", 0);
    fac.setValue("COD_CLT", 0);
    fac.setValue("COD_VHC", 0);
    fac.setValue("COD_CLT2", 0);
    fac.setValue("TPA_FAC", 0);
    for (const char* zero :
         {"STOT1_FAC", "STOT2_FAC", "DES2_FAC", "DES22_FAC", "IMP2_FAC", "TOT_FAC"})
        fac.setValue(QString::fromLatin1(zero), Money());
    fac.setValue("DES_FAC", 0);
    fac.setValue("DES21_FAC", 0);
    fac.setValue("IMP_FAC", pmt.ANC_PMT == 1 ? pmt.IMP_PMT : 0);
    fac.setValue("COD_MND", 0);
    fac.setValue("NOT_FAC", QString());
    fac.setValue("COD_USR1", user);
    fac.setValue("COD_USR2", 0);
}

TfrmGen_FAC::TfrmGen_FAC(TfrmMen_FCT& main, QWidget* parent) : ChildWindow(parent), main_(main) {
    setObjectName(QStringLiteral("frmGen_FAC"));
    setWindowTitle(QStringLiteral("Generacion - Opciones"));
    setFixedClientSize(300, 150);
    cmdOrden = new QPushButton(QStringLiteral("En Base a una &Orden de Trabajo"));
    cmdDeducible = new QPushButton(QStringLiteral("En Base a un &Deducible"));
    cmdBlanco = new QPushButton(QStringLiteral("En &Blanco"));
    connect(cmdOrden, &QPushButton::clicked, this, [this] { cmdOrdenClick(); });
    connect(cmdDeducible, &QPushButton::clicked, this, [this] { cmdDeducibleClick(); });
    connect(cmdBlanco, &QPushButton::clicked, this, [this] { cmdBlancoClick(); });
    auto* layout = new QVBoxLayout(body());
    layout->addWidget(new QLabel(QStringLiteral("Como desea generar la Facturas?")));
    layout->addWidget(cmdOrden);
    layout->addWidget(cmdDeducible);
    layout->addWidget(cmdBlanco);
}

TfrmGen_FAC2* TfrmGen_FAC::cmdOrdenClick() {
    GEN_FAC = true;
    close();
    auto* choice = new TfrmGen_FAC2(main_);
    choice->setOpenedBy(main_.Facturas1);
    main_.showChild(choice);
    return choice;
}

TfrmGen_FAC22* TfrmGen_FAC::cmdDeducibleClick() {
    GEN_FAC = true;
    close();
    auto* choice = new TfrmGen_FAC22(main_);
    choice->setOpenedBy(main_.Facturas1);
    main_.showChild(choice);
    return choice;
}

TfrmGen_FAC3* TfrmGen_FAC::cmdBlancoClick() {
    if (main_.userGroup() >= 3) {
        ui::error(QStringLiteral("No tiene los privilegios necesarios para realizar esta accion"),
                  this);
        return nullptr;
    }
    AppendBlankInvoice(*main_.data().DAT_FAC, InvoiceStartParameters::read(main_.connection()),
                       main_.userId());
    GEN_FAC = true;
    close();
    auto* owner = new TfrmGen_FAC3(main_);
    owner->setOpenedBy(main_.Facturas1);
    main_.showChild(owner);
    return owner;
}

InvoiceChoice::InvoiceChoice(TfrmMen_FCT& main, const QString& caption, const QString& sql,
                             const QList<data::GridColumn>& columns, QWidget* parent)
    : ChildWindow(parent), main_(main), pmt_(InvoiceStartParameters::read(main.connection())),
      list_(std::make_unique<data::Dataset>(main.connection())) {
    setWindowTitle(caption);
    setClientSize(760, 360);
    list_->openQuery(sql);
    grdDatos = new ui::Grid(*list_, columns);
    grdDatos->setObjectName(QStringLiteral("grdDatos"));
    cmdSeleccionar = new QPushButton(QStringLiteral("&Seleccionar"));
    cmdCancelar = new QPushButton(QStringLiteral("&Cancelar"));
    connect(cmdSeleccionar, &QPushButton::clicked, this, [this] { cmdSeleccionarClick(); });
    connect(grdDatos, &ui::Grid::rowChosen, this, [this] { cmdSeleccionarClick(); });
    connect(cmdCancelar, &QPushButton::clicked, this, &QWidget::close);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdSeleccionar);
    buttons->addWidget(cmdCancelar);
    auto* layout = new QVBoxLayout(body());
    layout->addWidget(grdDatos);
    layout->addLayout(buttons);
}

InvoiceChoice::~InvoiceChoice() = default;

TfrmMan_FAC2* InvoiceChoice::cmdSeleccionarClick() {
    if (list_->isEmpty()) {
        ui::error(NoneToChoose, this);
        return nullptr;
    }
    const QList<InvoiceLine> lines = start(*main_.data().DAT_FAC);
    GEN_FAC = true;
    close();
    return OpenStartedInvoice(main_, QStringLiteral("Generar - Factura"), lines);
}

void InvoiceChoice::closeEvent(QCloseEvent* event) {
    ChildWindow::closeEvent(event);
    if (event->isAccepted() && !GEN_FAC)
        main_.Facturas1Click();
}

TfrmGen_FAC2::TfrmGen_FAC2(TfrmMen_FCT& main, QWidget* parent)
    : InvoiceChoice(main, QStringLiteral("Seleccionar Orden de Pedido"),
                    OrdersSql(main.bookNumber()),
                    {{"ID_ORD", "Orden No.", 60},
                     {"FCH_ORD", "Fecha", 80, data::DisplayFormat::Date},
                     {"CLT_ORD", "Facturado a", 160},
                     {"VHC_ORD", "Vehiculo", 160},
                     {"CLT2_ORD", "Propietario", 160},
                     {"STOT1_ORD", "Sub-Total 1", 90, data::DisplayFormat::Money},
                     {"STOT2_ORD", "Sub-Total 2", 90, data::DisplayFormat::Money},
                     {"DES_ORD", "Desc. %", 50},
                     {"DES2_ORD", "Descuento", 80, data::DisplayFormat::Money},
                     {"DES21_ORD", "Desc. %", 50},
                     {"DES22_ORD", "Descuento", 80, data::DisplayFormat::Money},
                     {"IMP_ORD", "ITBIS %", 50},
                     {"IMP2_ORD", "ITBIS", 80, data::DisplayFormat::Money},
                     {"SBL_MND", "Moneda", 50},
                     {"TOT_ORD", "Total", 90, data::DisplayFormat::Money},
                     {"NOT_ORD", "Notas", 200},
                     {"EST_ORD", "Estado", 50}},
                    parent) {
    setObjectName(QStringLiteral("frmGen_FAC2"));
}

QList<InvoiceLine> TfrmGen_FAC2::start(data::Dataset& fac) {
    data::Dataset& order = list();
    const int id = order.field("ID_ORD").asInt();
    StartRow(fac, pmt_, 2);
    fac.setValue("COD_ORD", id);
    fac.setValue("COD_CLT", order.field("COD_CLT").asInt());
    fac.setValue("COD_VHC", order.field("COD_VHC").asInt());
    fac.setValue("COD_CLT2", order.field("COD_CLT2").asInt());
    for (const auto& [to, from] : {std::pair{"STOT1_FAC", "STOT1_ORD"},
                                   {"STOT2_FAC", "STOT2_ORD"},
                                   {"DES2_FAC", "DES2_ORD"},
                                   {"DES22_FAC", "DES22_ORD"},
                                   {"TOT_FAC", "TOT_ORD"}})
        fac.setValue(QString::fromLatin1(to), order.field(QString::fromLatin1(from)).asMoney());
    fac.setValue("DES_FAC", order.field("DES_ORD").asDouble());
    fac.setValue("DES21_FAC", order.field("DES21_ORD").asDouble());
    const bool taxed = pmt_.ANC_PMT == 1;
    fac.setValue("IMP_FAC", taxed ? order.field("IMP_ORD").asInt() : 0);
    fac.setValue("IMP2_FAC", taxed ? order.field("IMP2_ORD").asMoney() : Money());
    fac.setValue("COD_MND", order.field("COD_MND").asInt());
    fac.setValue("NOT_FAC", order.field("NOT_ORD").asString());
    fac.setValue("COD_USR1", main_.userId());
    fac.setValue("COD_USR2", 0);
    data::Command q(main_.connection(),
                    QStringLiteral("SELECT CTD_ORD, COD_TIP, COD_ATR, PRE_ORD, VAL_ORD, DSC_ATR, "
                                   "COD_CLF FROM ORD_DTA WHERE COD_ORD = ?"));
    q.bind(id).exec();
    QList<InvoiceLine> lines;
    while (q.next())
        lines << InvoiceLine{.CTD_FAC = q.value(0).toDouble(),
                             .COD_TIP = q.value(1).toInt(),
                             .COD_ATR = q.value(2).toInt(),
                             .DSC_ATR = q.value(5).toString(),
                             .PRE_FAC = Money::parse(q.value(3).toString()),
                             .VAL_FAC = Money::parse(q.value(4).toString()),
                             .COD_CLF = q.value(6).toInt(),
                             .COD_EDM = 0};
    return lines;
}

TfrmGen_FAC22::TfrmGen_FAC22(TfrmMen_FCT& main, QWidget* parent)
    : InvoiceChoice(main, QStringLiteral("Seleccionar Factura"), DeductiblesSql(main.bookNumber()),
                    {{"ID_FAC", "Codigo", 60},
                     {"FCH_FAC", "Fecha", 80, data::DisplayFormat::Date},
                     {"CLT_FAC", "Facturado a", 160},
                     {"VHC_FAC", "Vehiculo", 160},
                     {"CLT2_FAC", "Propietario", 160},
                     {"STOT1_FAC", "Sub-Total 1", 90, data::DisplayFormat::Money},
                     {"STOT2_FAC", "Sub-Total 2", 90, data::DisplayFormat::Money},
                     {"DES_FAC", "Desc. %", 50},
                     {"DES2_FAC", "Descuento", 80, data::DisplayFormat::Money},
                     {"DES21_FAC", "Desc. %", 50},
                     {"DES22_FAC", "Descuento", 80, data::DisplayFormat::Money},
                     {"DDC_FAC", "Deducible", 80, data::DisplayFormat::Money}},
                    parent) {
    setObjectName(QStringLiteral("frmGen_FAC22"));
}

QList<InvoiceLine> TfrmGen_FAC22::start(data::Dataset& fac) {
    const int chosen = list().field("ID_FAC").asInt();
    const std::optional<DeductibleInvoiceStart> d =
        DeductibleInvoiceFor(main_.connection(), chosen);
    if (!d)
        throw data::DataError(QStringLiteral("La Factura No. %1 no tiene Deducible").arg(chosen));
    AppendDeductibleInvoice(fac, *d);
    return {InvoiceLine{.CTD_FAC = 1,
                        .COD_TIP = 6,
                        .COD_ATR = d->COD_ATR,
                        .PRE_FAC = d->PRE_FAC,
                        .VAL_FAC = d->PRE_FAC,
                        .COD_CLF = 0,
                        .COD_EDM = data::NewChangeStamp(0)}};
}

} // namespace tallora::invoicing
