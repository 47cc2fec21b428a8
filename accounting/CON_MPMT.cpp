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
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <algorithm>

namespace tallora::accounting {

using namespace tallora;

std::span<const PostingAccount> PostingAccounts() {
    return ParameterAccountLabels();
}

PostingAccountPages::PostingAccountPages(data::Dataset& row, data::Dataset& accounts,
                                         QWidget* parent)
    : QTabWidget(parent) {
    setObjectName(QStringLiteral("pgcCuentas"));
    QGridLayout* page = nullptr;
    QString caption;
    for (const PostingAccount& account : PostingAccounts()) {
        if (!page || caption != QLatin1String(account.page)) {
            caption = QString::fromUtf8(account.page);
            auto* sheet = new QWidget;
            page = new QGridLayout(sheet);
            page->setColumnStretch(1, 1);
            page->addWidget(new QLabel(QStringLiteral("Codigo:")), 0, 1);
            addTab(sheet, caption);
        }
        auto* picker = new AccountPicker(accounts);
        picker->setObjectName(QStringLiteral("picker_") + QLatin1String(account.column));
        picker->bind(row, QString::fromUtf8(account.column));
        const int line = page->rowCount();
        page->addWidget(new QLabel(QString::fromUtf8(account.label)), line, 0);
        page->addWidget(picker, line, 1);
        pickers_.insert(QString::fromUtf8(account.column), picker);
    }
    // Every page lines its code boxes up with the other pages' and starts its
    // rows at the top, whatever the longest label and the tallest page.
    int labelWidth = 0;
    for (const PostingAccount& account : PostingAccounts())
        labelWidth =
            std::max(labelWidth, fontMetrics().horizontalAdvance(QString::fromUtf8(account.label)));
    for (int i = 0; i < count(); ++i) {
        auto* page = static_cast<QGridLayout*>(widget(i)->layout());
        page->setColumnMinimumWidth(0, labelWidth + 8);
        page->setRowStretch(page->rowCount(), 1);
    }
}

PendingChanges::PendingChanges(data::Dataset& row) : row_(row) {
    for (int i = 0; i < row.fieldCount(); ++i) {
        const QString name = row.fieldName(i);
        if (row.isModified(name))
            changes_.append({name, row.value(name)});
    }
}

void PendingChanges::reapply() const {
    if (!row_.isEditing())
        StartEditingParameterRow(row_);
    for (const auto& [name, value] : changes_)
        row_.setValue(name, value);
}

void StartEditingParameterRow(data::Dataset& row) {
    if (row.isEditing())
        return;
    // Another program (the audit program's switches) may have written it since
    // this one started.
    row.requery();
    row.first();
    row.edit(); // appends the row when the table has none
}

TfrmMan_PMT::TfrmMan_PMT(TfrmMen_Con& main, QWidget* parent)
    : EditWindow(*main.data().DAT_PMT, parent), main_(main) {
    setObjectName(QStringLiteral("frmMan_PMT"));
    setWindowTitle(QStringLiteral("Mantenimiento - Parametros"));
    setClientSize(860, 470);
    TCon_Dat& data = main.data();
    data::Dataset& pmt = dataset();
    StartEditingParameterRow(pmt);
    StartEditingParameterRow(*data.DAT_PMT2);
    accounts_ = AccountPicker::openAccountList(main.connection());

    auto lineEdit = [&](const char* name, const char* field) {
        auto* edit = new ui::LineEdit;
        edit->setObjectName(QLatin1String(name));
        edit->bind(pmt, QLatin1String(field));
        return edit;
    };
    txtImpuesto = lineEdit("txtImpuesto", "IMP_PMT");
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

TfrmMan_PMT2* TfrmMan_PMT::frmMan_PMT2() const {
    return frmMan_PMT2_;
}

void TfrmMan_PMT::cmdBuscarDirClick() {
    data::Dataset& pmt = dataset();
    const QString chosen = shell::chooseFolder(this, QStringLiteral("Seleccione el Directorio"),
                                               pmt.field("DDS_PMT").asString());
    if (chosen.isEmpty())
        return;
    if (!pmt.isEditing())
        pmt.edit();
    pmt.setValue("DDS_PMT", chosen);
}

void TfrmMan_PMT::cmdIraDirectorioClick() {
    // Only an existing folder is opened; a file there is never run.
    try {
        shell::openFolder(dataset().field("DDS_PMT").asString());
    } catch (const shell::ShellError& e) {
        ui::error(e.message(), this);
    }
}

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
        if (!row->isEditing())
            row->edit();
        row->post();
    }
    return 0;
}

void TfrmMan_PMT::closeEvent(QCloseEvent* event) {
    if (frmMan_PMT2_)
        frmMan_PMT2_->close();
    TCon_Dat& data = main_.data();
    for (data::Dataset* row : {data.DAT_PMT.get(), data.DAT_PMT2.get()})
        if (row && row->isEditing())
            row->cancel();
    EditWindow::closeEvent(event);
}

} // namespace tallora::accounting
