/*
 * Edits two parameter rows as one unit. The constructor puts DAT_PMT and DAT_PMT2 in edit; the
 * controls here are bound to the first, and the window behind cmdCtsPrimas works on the second.
 * saveRecord() posts the pair, and closeEvent() cancels whichever is still in edit. The second
 * window never posts its row, so its accepted changes wait for this form.
 */
#include "accounting/CON_MPMT.h"

#include "accounting/CON_MEN.h"
#include "accounting/CON_MPMT2.h"
#include "accounting/DAT_CON.h"
#include "data/Dataset.h"
#include "services/accounts/AccountPicker.h"
#include "shell/Shell.h"
#include "ui/Dialogs.h"
#include "ui/Geometry.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <algorithm>

namespace tallora::accounting {

using namespace tallora;

TfrmMan_PMT::TfrmMan_PMT(TfrmMen_Con& main, QWidget* parent)
    : EditWindow(*main.data().DAT_PMT, parent), main_(main) {
    setObjectName(QStringLiteral("frmMan_PMT"));
    setWindowTitle(QStringLiteral("Mantenimiento - Parametros"));
    setClientSize(860, 470);
    TCon_Dat& data = main.data();
    data::Dataset& pmt = dataset();
    StartEditingParameterRow(pmt);
    // The second row is put in edit here although its accounts are shown in another window, so
    // that its changes can stay pending after that window closes.
    StartEditingParameterRow(*data.DAT_PMT2);
    accounts_ = AccountPicker::openAccountList(main.connection());

    auto lineEdit = [&](const char* name, const char* field) {
        auto* edit = new ui::LineEdit;
        edit->setObjectName(QLatin1String(name));
        edit->bind(pmt, QLatin1String(field));
        return edit;
    };
    txtImpuesto = lineEdit("txtImpuesto", "IMP_PMT");
    // Three characters are enough for 100, the highest rate allowed, but 999 fits too, so
    // checkRecord() still has to test the range.
    txtImpuesto->setMaxLength(3);
    txtTasaCompra = lineEdit("txtTasaCompra", "TDC_PMT");
    txtTasaCompra->setDisplayFormat(data::DisplayFormat::Rate);
    txtTasaVenta = lineEdit("txtTasaVenta", "TDC2_PMT");
    txtTasaVenta->setDisplayFormat(data::DisplayFormat::Rate);
    txtCodigoRecibos = lineEdit("txtCodigoRecibos", "IDN_REC");
    txtDirectorio = lineEdit("txtDirectorio", "DDS_PMT");
    cmdBuscarDir = new QPushButton(QStringLiteral("&Buscar"));
    cmdIraDirectorio = new QPushButton(QStringLiteral("&Ir"));
    cmdCtsPrimas = new QPushButton(QStringLiteral("&Cuentas Primas"));
    for (QLineEdit* number : {txtImpuesto, txtTasaCompra, txtTasaVenta, txtCodigoRecibos}) {
        number->setAlignment(Qt::AlignRight);
        number->setMaximumWidth(110);
    }

    auto* top = new QGridLayout;
    top->addWidget(new QLabel(QStringLiteral("% de ITBIS:")), 0, 0);
    top->addWidget(txtImpuesto, 0, 1);
    top->addWidget(new QLabel(QStringLiteral("Tasa de Compra:")), 0, 2);
    top->addWidget(txtTasaCompra, 0, 3);
    top->addWidget(new QLabel(QStringLiteral("Tasa de Venta:")), 0, 4);
    top->addWidget(txtTasaVenta, 0, 5);
    top->addWidget(new QLabel(QStringLiteral("Codigo Recibos:")), 1, 0);
    top->addWidget(txtCodigoRecibos, 1, 1);
    top->addWidget(cmdCtsPrimas, 1, 5);
    top->addWidget(new QLabel(QStringLiteral("Directorio para Documentos:")), 2, 0, 1, 2);
    auto* folder = new QHBoxLayout;
    folder->addWidget(txtDirectorio, 1);
    folder->addWidget(cmdBuscarDir);
    folder->addWidget(cmdIraDirectorio);
    // The label takes columns 0 and 1 of this row; the folder box and its two buttons share
    // columns 2 to 5.
    top->addLayout(folder, 2, 2, 1, 4);
    fields()->addRow(top);

    pgcCuentas = new PostingAccountPages(pmt, *accounts_);
    auto* group = new QGroupBox(QStringLiteral("Cuentas:"));
    (new QVBoxLayout(group))->addWidget(pgcCuentas);
    fields()->addRow(group);

    connect(cmdBuscarDir, &QPushButton::clicked, this, &TfrmMan_PMT::cmdBuscarDirClick);
    connect(cmdIraDirectorio, &QPushButton::clicked, this, &TfrmMan_PMT::cmdIraDirectorioClick);
    connect(cmdCtsPrimas, &QPushButton::clicked, this, &TfrmMan_PMT::cmdCtsPrimasClick);
}

TfrmMan_PMT::~TfrmMan_PMT() = default;

// The QPointer clears itself when the window is destroyed, so a caller gets null and not a
// dangling pointer.
TfrmMan_PMT2* TfrmMan_PMT::frmMan_PMT2() const {
    return frmMan_PMT2_;
}

void TfrmMan_PMT::cmdBuscarDirClick() {
    data::Dataset& pmt = dataset();
    const QString chosen = shell::chooseFolder(this, QStringLiteral("Seleccione el Directorio"),
                                               pmt.field("DDS_PMT").asString());
    // An empty answer means no folder was chosen; the stored one is kept.
    if (chosen.isEmpty())
        return;
    if (!pmt.isEditing())
        pmt.edit();
    pmt.setValue("DDS_PMT", chosen);
}

void TfrmMan_PMT::cmdIraDirectorioClick() {
    // Only an existing folder is opened; a file there is never run.
    try {
        // The path is read from the row, so a folder just chosen can be opened before it is saved.
        shell::openFolder(dataset().field("DDS_PMT").asString());
    } catch (const shell::ShellError& e) {
        ui::error(e.message(), this);
    }
}

// This form is disabled while the other is open, so the pair cannot be posted with the second set
// half edited. The pointer is kept for closeEvent(), which has to close that window first.
void TfrmMan_PMT::cmdCtsPrimasClick() {
    auto* primas = new TfrmMan_PMT2(main_);
    primas->requireRights(rightsCheck());
    primas->disableWhileOpen(this);
    frmMan_PMT2_ = primas;
    main_.showChild(primas);
    ui::moveInsideArea(primas, pos() + QPoint(30, 30)); // over the form it belongs to
}

bool TfrmMan_PMT::checkRecord() {
    const QVariant rate = dataset().value(QStringLiteral("IMP_PMT"));
    // Null is tested on its own because it converts to 0, which is a valid rate. 0 and 100 pass;
    // -1 and 101 are refused.
    if (rate.isNull() || rate.toInt() < 0 || rate.toInt() > 100) {
        ui::error(QStringLiteral("El % de ITBIS tiene que estar entre 0 y 100"), this);
        return false;
    }
    return true;
}

// Both parameter rows are written or neither.
int TfrmMan_PMT::saveRecord() {
    TCon_Dat& data = main_.data();
    for (data::Dataset* row : {data.DAT_PMT.get(), data.DAT_PMT2.get()}) {
        // A row that has left edit is put back, so both are posted even if one of them has no
        // changes.
        if (!row->isEditing())
            row->edit();
        row->post();
    }
    return 0;
}

void TfrmMan_PMT::closeEvent(QCloseEvent* event) {
    // The second window goes first: closed without accepting, it reapplies earlier pending changes
    // to DAT_PMT2. Cancelling the rows before that would let those changes come back after the
    // cancel.
    if (frmMan_PMT2_)
        frmMan_PMT2_->close();
    TCon_Dat& data = main_.data();
    // After a successful save both rows have left edit through post(), so this drops nothing that
    // was saved.
    for (data::Dataset* row : {data.DAT_PMT.get(), data.DAT_PMT2.get()})
        if (row && row->isEditing())
            row->cancel();
    EditWindow::closeEvent(event);
}

} // namespace tallora::accounting
