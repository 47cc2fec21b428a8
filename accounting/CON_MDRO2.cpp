#include "accounting/CON_MDRO2.h"

#include "accounting/CON_MDCTA.h"
#include "accounting/CON_MDRO.h"
#include "accounting/CON_MEN.h"
#include "accounting/DAT_CON.h"
#include "posting/InterDatCom.h"
#include "accounting/ValidGen.h"
#include "data/Transaction.h"
#include "ui/Application.h"
#include "ui/Dialogs.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QVBoxLayout>

using namespace tallora;

namespace {

QLineEdit* totalBox(const char* name) {
    auto* box = new QLineEdit(QStringLiteral("0.00"));
    box->setObjectName(QString::fromLatin1(name));
    box->setReadOnly(true);
    box->setAlignment(Qt::AlignRight);
    box->setFixedWidth(120);
    return box;
}

QToolButton* speedButton(const QString& hint) {
    auto* b = new QToolButton;
    b->setToolTip(hint);
    b->setText(hint);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return b;
}

} // namespace

TfrmMan_DRO2::TfrmMan_DRO2(TfrmMen_Con& main, QWidget* parent)
    : EditWindow(*main.data().DAT_DRO, parent), main_(main),
      lines_(main.connection(), "DRO_CTA", "COD_DRO") {
    setObjectName(QStringLiteral("frmMan_DRO2"));
    setWindowTitle(QStringLiteral("Entrada - Diario"));
    setFixedClientSize(640, 410);
    TCon_Dat& data = main.data();
    data::Dataset& dro = dataset();

    txtFecha = new ui::LineEdit;
    txtFecha->setObjectName(QStringLiteral("txtFecha"));
    txtFecha->setEditMask(QStringLiteral("!99/99/0000;1;_"));
    txtFecha->bind(dro, "FCH_DRO");
    txtFecha->setFixedWidth(90);
    txtReferencia = new ui::LineEdit;
    txtReferencia->setObjectName(QStringLiteral("txtReferencia"));
    txtReferencia->bind(dro, "REF_DRO");
    grdDatos = new ui::Grid(*data.DRO_CTA, {{"IDN_CTA", "Codigo", 80},
                                            {"CTA_DRO", "Cuenta", 195},
                                            {"DR_CTA", "Debito", 110},
                                            {"CR_CTA", "Credito", 110}});
    grdDatos->setObjectName(QStringLiteral("grdDatos"));
    cmdAnadir = speedButton(QStringLiteral("Añadir"));
    cmdRemover = speedButton(QStringLiteral("Remover"));
    cmdModificar = speedButton(QStringLiteral("Modificar"));
    txtTotDebito = totalBox("txtTotDebito");
    txtTotCredito = totalBox("txtTotCredito");
    txtBalance = totalBox("txtBalance");
    memDetalle = new ui::Memo;
    memDetalle->setObjectName(QStringLiteral("memDetalle"));
    memDetalle->bind(dro, "DTA_DRO");
    memDetalle->setFixedHeight(60);

    auto* lineButtons = new QVBoxLayout;
    for (QToolButton* b : {cmdAnadir, cmdRemover, cmdModificar})
        lineButtons->addWidget(b);
    lineButtons->addStretch();
    auto* linesRow = new QHBoxLayout;
    linesRow->addWidget(grdDatos, 1);
    linesRow->addLayout(lineButtons);
    auto* totals = new QHBoxLayout;
    totals->addStretch();
    totals->addWidget(new QLabel(QStringLiteral("Tot. Debito:")));
    totals->addWidget(txtTotDebito);
    totals->addWidget(new QLabel(QStringLiteral("Tot. Credito:")));
    totals->addWidget(txtTotCredito);
    totals->addWidget(new QLabel(QStringLiteral("Balance:")));
    totals->addWidget(txtBalance);
    fields()->addRow(QStringLiteral("Fecha:"), txtFecha);
    fields()->addRow(QStringLiteral("Cod. de Referencia:"), txtReferencia);
    fields()->addRow(linesRow);
    fields()->addRow(totals);
    fields()->addRow(QStringLiteral("Detalle:"), memDetalle);

    connect(cmdAnadir, &QToolButton::clicked, this, &TfrmMan_DRO2::cmdAnadirClick);
    connect(cmdRemover, &QToolButton::clicked, this, &TfrmMan_DRO2::cmdRemoverClick);
    connect(cmdModificar, &QToolButton::clicked, this, &TfrmMan_DRO2::cmdModificarClick);

    // FormCreate: a stored entry's lines are copied under the temporary key,
    // so nothing stored changes before "&Aceptar".
    const bool stored = dro.state() == data::DatasetState::Edit;
    DTA_COD = lines_.open(stored ? dro.field("ID_DRO").asInt() : 0);
    data.DRO_CTA->setFilter(lines_.filter(), lines_.filterParams());
    totales();

    // One journal editor at a time, and no list moving off the entry meanwhile.
    disableWhileOpen(main.Diario1);
    for (TfrmMan_DRO* list : main.mdiArea()->findChildren<TfrmMan_DRO*>())
        disableWhileOpen(list);
}

TfrmMan_DRO2::~TfrmMan_DRO2() = default;

void TfrmMan_DRO2::holdWhileEditing(TfrmMen_Con& main, QWidget* window) {
    for (TfrmMan_DRO2* editor : main.mdiArea()->findChildren<TfrmMan_DRO2*>())
        if (editor->open_)
            editor->disableWhileOpen(window);
}

void TfrmMan_DRO2::totales() {
    if (!dataset().isEditing())
        return;
    if (lines_.count() == 0) {
        debit_ = credit_ = data::Money();
        for (QLineEdit* box : {txtTotDebito, txtTotCredito, txtBalance})
            box->setText(QStringLiteral("0.00"));
        return;
    }
    debit_ = lines_.sumOf(QStringLiteral("DR_CTA"));
    credit_ = lines_.sumOf(QStringLiteral("CR_CTA"));
    txtTotDebito->setText(debit_.format());
    txtTotCredito->setText(credit_.format());
    txtBalance->setText((credit_ - debit_).format());
}

void TfrmMan_DRO2::openLine(const QString& caption) {
    data::Dataset& lines = *main_.data().DRO_CTA;
    auto* dialog = new TfrmMan_DCTC(main_);
    dialog->setWindowTitle(caption);
    // Closing it cancels a line left unposted and gives the editor back.
    dialog->setOpener(this, &lines);
    connect(dialog, &ui::ChildWindow::closed, this, &TfrmMan_DRO2::totales);
    main_.showChild(dialog);
}

void TfrmMan_DRO2::cmdAnadirClick() {
    data::Dataset& lines = *main_.data().DRO_CTA;
    lines.append();
    lines.setValue("COD_DRO", DTA_COD);
    lines.setValue("COD_CTC", 0);
    lines.setValue("DR_CTA", data::Money());
    lines.setValue("CR_CTA", data::Money());
    openLine(QStringLiteral("Cuentas - Añadir"));
}

void TfrmMan_DRO2::cmdModificarClick() {
    data::Dataset& lines = *main_.data().DRO_CTA;
    if (lines.isEmpty()) {
        ui::error(QStringLiteral("No hay cuentaa para MODIFICAR"), this);
        return;
    }
    lines.edit();
    openLine(QStringLiteral("Cuentas - Modificar"));
}

void TfrmMan_DRO2::cmdRemoverClick() {
    data::Dataset& lines = *main_.data().DRO_CTA;
    if (lines.isEmpty()) {
        ui::error(QStringLiteral("No hay cuentaa para REMOVER"), this);
        return;
    }
    lines.remove();
    totales();
}

void TfrmMan_DRO2::cmdAceptarClick() {
    data::Dataset& dro = dataset();
    if (!dro.isEditing())
        return;
    data::Connection& db = main_.connection();
    const QDate date = dro.field("FCH_DRO").asDate();
    if (!date.isValid()) {
        ui::error(QStringLiteral("Tiene que especificar la Fecha"), this);
        return;
    }
    if (IsDateLocked(db, date) == 1) {
        ui::error(QStringLiteral("No puede Guardar esta Entrada de Diario en un Periodo Bloqueado"),
                  this);
        return;
    }
    totales();
    if (lines_.count() == 0) {
        ui::error(QStringLiteral("No se han seleccionado Cuentas para Registrar"), this);
        return;
    }
    // Lines hold whole cents, so the totals must be equal to the cent.
    if (debit_ != credit_) {
        ui::error(QStringLiteral("Las cuentas no estan balanceadas"), this);
        return;
    }
    if (dro.field("DTA_DRO").asString().trimmed().isEmpty()) {
        ui::error(QStringLiteral("No se ha detallado la operacion"), this);
        return;
    }

    const data::DatasetState state = dro.state();
    const bool isNew = state == data::DatasetState::Insert;
    const int storedId = isNew ? 0 : dro.field("ID_DRO").asInt();
    const QVariantList typed{dro.value("FCH_DRO"), dro.value("REF_DRO"), dro.value("DTA_DRO"),
                             dro.value("SIS_DRO")};
    int id = 0;
    try {
        // Header, lines and their twins: one unit of work.
        data::Transaction tx(db);
        // An edited entry keeps its link: with the mirror off it must not lose its twin.
        if (isNew)
            dro.setValue("IDC_DOC", 0);
        dro.setValue("COD_EDM", NewChangeStamp(dro.field("COD_EDM").asInt()));
        dro.post();
        id = dro.field("ID_DRO").asInt();
        lines_.save(id);
        const int twin = MirrorDocument(db, main_.SIS_BD1, main_.SIS_BD2, QStringLiteral("DAT_DRO"),
                                        QString(), id, QStringLiteral("ID_DRO"), QString(), {},
                                        MirrorMode::Header, state, false);
        dro.edit();
        dro.setValue("IDC_DOC", twin);
        dro.setValue("COD_EDM", NewChangeStamp(dro.field("COD_EDM").asInt()));
        dro.post();
        MirrorDocument(db, main_.SIS_BD1, main_.SIS_BD2, QStringLiteral("DAT_DRO"),
                       QStringLiteral("DRO_CTA"), id, QStringLiteral("ID_DRO"),
                       QStringLiteral("COD_DRO"), {{"COD_CTC", "DAT_CTC", "", "ID_CTC"}},
                       MirrorMode::LinesUnderTwin, state, false);
        tx.commit();
    } catch (...) {
        restoreAfterFailedSave(isNew, storedId, typed);
        throw;
    }
    main_.data().DRO_CTA->requery();
    if (ui::confirm(QStringLiteral("Desea imprimir esta Entrada de Diario?"), this))
        PrintJournalEntry(main_, id, &main_);
    close();
}

void TfrmMan_DRO2::restoreAfterFailedSave(bool wasNew, int id, const QVariantList& typed) {
    data::Dataset& dro = dataset();
    // The posts were undone with the transaction; the working set is still
    // under the temporary key. Show the entry as it was being written.
    ui::runReportingErrors([&] {
        if (dro.isEditing())
            dro.cancel();
        dro.requery();
        if (wasNew)
            dro.append();
        else if (dro.locate("ID_DRO", id))
            dro.edit();
        else
            return;
        const char* fields[] = {"FCH_DRO", "REF_DRO", "DTA_DRO", "SIS_DRO"};
        for (int i = 0; i < 4; ++i)
            dro.setValue(QString::fromLatin1(fields[i]), typed[i]);
    });
}

void TfrmMan_DRO2::closeEvent(QCloseEvent* event) {
    // FormClose: the working set goes (nothing is left of it after a save),
    // and an unsaved header is cancelled.
    ui::runReportingErrors([&] { lines_.close(); });
    if (dataset().isEditing())
        dataset().cancel();
    open_ = false;
    EditWindow::closeEvent(event);
}
