#include "services/journalview/GEN_CDRO.h"

#include "common/DocumentLines.h"
#include "data/Command.h"
#include "data/Connection.h"
#include "data/DataError.h"
#include "data/Dataset.h"
#include "report/ReportEngine.h"
#include "ui/Dialogs.h"

#include <QAction>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QVBoxLayout>

using namespace tallora;

namespace {

QLineEdit* totalBox() {
    auto* box = new QLineEdit(QStringLiteral("0.00"));
    box->setReadOnly(true);
    box->setAlignment(Qt::AlignRight);
    return box;
}

} // namespace

TfrmCon_DROG::TfrmCon_DROG(QWidget* parent) : ChildWindow(parent) {
    setObjectName(QStringLiteral("frmCon_DROG"));
    setWindowTitle(QStringLiteral("Entrada de Diario"));
    setFixedClientSize(620, 430);

    txtFecha = new ui::LineEdit;
    txtFecha->setObjectName(QStringLiteral("txtFecha"));
    txtFecha->setDisplayFormat(data::DisplayFormat::Date);
    txtFecha->setReadOnly(true);
    txtReferencia = new ui::LineEdit;
    txtReferencia->setObjectName(QStringLiteral("txtReferencia"));
    txtReferencia->setReadOnly(true);
    grdDatos = new ui::Grid;
    grdDatos->setObjectName(QStringLiteral("grdDatos"));
    txtTotDebito = totalBox();
    txtTotDebito->setObjectName(QStringLiteral("txtTotDebito"));
    txtTotCredito = totalBox();
    txtTotCredito->setObjectName(QStringLiteral("txtTotCredito"));
    txtBalance = totalBox();
    txtBalance->setObjectName(QStringLiteral("txtBalance"));
    memDetalle = new ui::Memo;
    memDetalle->setObjectName(QStringLiteral("memDetalle"));
    memDetalle->setReadOnly(true);
    memDetalle->setFixedHeight(54);
    cmdImprimir = new QPushButton(QStringLiteral("&Imprimir"));
    cmdImprimir->setObjectName(QStringLiteral("cmdImprimir"));
    cmdCerrar = new QPushButton(QStringLiteral("&Cerrar"));
    cmdCerrar->setObjectName(QStringLiteral("cmdCerrar"));

    auto* header = new QGridLayout;
    header->addWidget(new QLabel(QStringLiteral("Fecha:")), 0, 0);
    header->addWidget(txtFecha, 0, 1);
    header->addWidget(new QLabel(QStringLiteral("Cod. de Referencia:")), 0, 2);
    header->addWidget(txtReferencia, 0, 3);
    header->setColumnStretch(1, 1);
    header->setColumnStretch(3, 2);
    auto* totals = new QHBoxLayout;
    totals->addStretch();
    for (auto [caption, box] :
         {std::pair{"Tot. Debito:", txtTotDebito}, std::pair{"Tot. Credito:", txtTotCredito},
          std::pair{"Balance:", txtBalance}}) {
        totals->addWidget(new QLabel(QString::fromUtf8(caption)));
        box->setFixedWidth(120);
        totals->addWidget(box);
    }
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdImprimir);
    buttons->addWidget(cmdCerrar);
    auto* layout = new QVBoxLayout(body());
    layout->addLayout(header);
    layout->addWidget(grdDatos, 1);
    layout->addLayout(totals);
    layout->addWidget(new QLabel(QStringLiteral("Detalle:")));
    layout->addWidget(memDetalle);
    layout->addLayout(buttons);

    connect(cmdImprimir, &QPushButton::clicked, this, &TfrmCon_DROG::cmdImprimirClick);
    connect(cmdCerrar, &QPushButton::clicked, this, &TfrmCon_DROG::cmdCerrarClick);
}

TfrmCon_DROG::~TfrmCon_DROG() = default;

QString TfrmCon_DROG::from(const QString& table) const {
    if (database == EntryDatabase::Current)
        return table;
    const QString mirror = CONEXION->mirrorDatabaseName();
    if (mirror.isEmpty())
        throw data::DataError(QStringLiteral("La conexion no tiene base de datos espejo"));
    return data::Connection::qualified(mirror, table) + QStringLiteral(" AS ") + table;
}

void TfrmCon_DROG::totales() {
    if (!CONEXION)
        throw data::DataError(QStringLiteral("La Entrada de Diario no tiene conexion"));
    if (!header_) {
        header_ = std::make_unique<data::Dataset>(*CONEXION);
        lines_ = std::make_unique<data::Dataset>(*CONEXION);
    }
    const QString entries = from(QStringLiteral("DAT_DRO"));
    const QString lines = from(QStringLiteral("DRO_CTA"));
    const QString accounts = from(QStringLiteral("DAT_CTC"));
    header_->openQuery(QStringLiteral("SELECT * FROM %1 WHERE (ID_DRO = ?)").arg(entries),
                       {.params = {COD_DRO}});
    // A line whose account is gone still shows, with blank code and name. The
    // code is text so that it reads from the left. Only a stored entry's lines:
    // a key that is a working set's shows nothing.
    const QString stored = StoredOnly(QStringLiteral("DRO_CTA.COD_DRO"));
    lines_->openQuery(
        QStringLiteral(
            "SELECT DRO_CTA.COD_DRO, DRO_CTA.COD_CTC, CAST(DAT_CTC.IDN_CTC AS CHAR) AS IDN_CTC, "
            "DAT_CTC.NOM_CTC AS CTA_DRO, DRO_CTA.DR_CTA, DRO_CTA.CR_CTA FROM %1 "
            "LEFT JOIN %2 ON DRO_CTA.COD_CTC = DAT_CTC.ID_CTC "
            "WHERE (DRO_CTA.COD_DRO = ?) AND ")
                .arg(lines, accounts) +
            stored,
        {.params = {COD_DRO}});
    if (!txtFecha->link().isBound()) {
        txtFecha->bind(*header_, QStringLiteral("FCH_DRO"));
        txtReferencia->bind(*header_, QStringLiteral("REF_DRO"));
        memDetalle->bind(*header_, QStringLiteral("DTA_DRO"));
        grdDatos->setDataset(*lines_, {{QStringLiteral("IDN_CTC"), QStringLiteral("Codigo"), 100},
                                       {QStringLiteral("CTA_DRO"), QStringLiteral("Cuenta"), 230},
                                       {QStringLiteral("DR_CTA"), QStringLiteral("Debito"), 120},
                                       {QStringLiteral("CR_CTA"), QStringLiteral("Credito"), 120}});
    }

    if (lines_->isEmpty()) {
        for (QLineEdit* box : {txtTotDebito, txtTotCredito, txtBalance})
            box->setText(QStringLiteral("0.00"));
        return;
    }
    data::Command sums(*CONEXION,
                       QStringLiteral("SELECT COALESCE(Sum(DRO_CTA.DR_CTA), 0) AS TDR_CTA, "
                                      "COALESCE(Sum(DRO_CTA.CR_CTA), 0) AS TCR_CTA FROM %1 "
                                      "WHERE (DRO_CTA.COD_DRO = ?) AND ")
                               .arg(lines) +
                           stored);
    sums.bind(COD_DRO).exec();
    sums.next();
    const data::Money debit = data::Money::parse(sums.value(0).toString());
    const data::Money credit = data::Money::parse(sums.value(1).toString());
    txtTotDebito->setText(debit.format());
    txtTotCredito->setText(credit.format());
    // Debit minus credit here; the journal editor shows the opposite sign.
    txtBalance->setText((debit - credit).format());
}

std::unique_ptr<report::ReportEngine> TfrmCon_DROG::report() const {
    if (!header_)
        throw data::DataError(QStringLiteral("La Entrada de Diario no se ha leido"));
    auto engine = std::make_unique<report::ReportEngine>(WDir);
    engine->open(QStringLiteral("rptDRO12"));
    engine->bind(QStringLiteral("DAT_DRO"), *header_);
    engine->bind(QStringLiteral("DRO_CTA"), *lines_);
    return engine;
}

void TfrmCon_DROG::cmdImprimirClick() {
    report()->preview(this);
}

TfrmCon_DROG* OpenJournalEntryView(QWidget& list, data::Dataset& documents, const QString& keyField,
                                   QAction* item, const JournalEntryTexts& texts,
                                   const QString& programFolder, const QString& entryField,
                                   EntryDatabase database) {
    if (documents.isEmpty()) {
        ui::error(texts.noDocuments, &list);
        return nullptr;
    }
    const int entry = documents.field(entryField).asInt();
    if (entry == 0) {
        ui::info(texts.noEntry, &list);
        return nullptr;
    }
    auto* view = new TfrmCon_DROG;
    view->setWindowTitle(texts.caption + documents.field(keyField).asString() +
                         QStringLiteral(" - Entrada de Diario"));
    view->setOpenedBy(item);
    // Owned by the list: it goes when the list goes.
    QObject::connect(&list, &QObject::destroyed, view, &QWidget::close);
    view->COD_DRO = entry;
    view->WDir = programFolder;
    view->CONEXION = &documents.connection();
    view->database = database;
    try {
        view->totales();
    } catch (...) {
        delete view;
        throw;
    }
    QMdiArea* area = nullptr;
    for (QWidget* w = &list; w && !area; w = w->parentWidget())
        area = qobject_cast<QMdiArea*>(w);
    if (area)
        area->addSubWindow(view);
    view->show();
    return view;
}
