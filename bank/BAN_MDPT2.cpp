#include "bank/BAN_MDPT2.h"

#include "bank/BAN_MNCB2.h"
#include "bank/DAT_BAN.h"
#include "bank/Deposits.h"
#include "common/DocumentDelete.h"
#include "data/Command.h"
#include "data/Dataset.h"
#include "data/Formats.h"
#include "posting/JournalEntry.h"
#include "posting/JournalMirror.h"
#include "posting/JournalTags.h"
#include "services/journalview/GEN_CDRO.h"
#include "services/payments/PurchaseInvoice.h"
#include "ui/Application.h"
#include "ui/Dialogs.h"

#include <QMenu>
#include <QRandomGenerator>
#include <QRegularExpressionValidator>

namespace tallora::bank {

using namespace tallora;
using data::Money;

namespace {

TCampos key(const char* column, const char* table, const char* referenced) {
    return {QString::fromLatin1(column), QString::fromLatin1(table), QString(),
            QString::fromLatin1(referenced)};
}

ui::LineEdit* MoneyBox(data::Dataset& ds, const char* column) {
    auto* edit = new ui::LineEdit;
    edit->setDisplayFormat(data::DisplayFormat::Money);
    edit->setAlignment(Qt::AlignRight);
    edit->bind(ds, QString::fromLatin1(column));
    return edit;
}

// The system deposit of the card deposit whose invoice's entry is `entry`.
int SystemDepositOf(data::Connection& db, int entry) {
    if (entry < 1)
        return 0;
    return db
        .scalar(QStringLiteral("SELECT ID_DPO FROM DAT_DPO WHERE COD_DRO = ? AND SIS_DPO = 1 "
                               "ORDER BY ID_DPO LIMIT 1"),
                {entry})
        .toInt();
}

int InvoiceOf(data::Connection& db, int entry) {
    if (entry < 1)
        return 0;
    return db
        .scalar(QStringLiteral("SELECT ID_FDC FROM DAT_FDC WHERE COD_DRO = ? ORDER BY ID_FDC "
                               "LIMIT 1"),
                {entry})
        .toInt();
}

} // namespace

const DocumentMirror CardDepositMirror{
    QStringLiteral("DAT_DPT"),
    QStringLiteral("ID_DPT"),
    {key("COD_DRO", "DAT_DRO", "ID_DRO"), key("COD_CBN", "DAT_CBN", "ID_CBN"),
     key("COD_PVD", "DAT_PVD", "ID_PVD")},
    {},
};

TfrmMan_DPT2::TfrmMan_DPT2(BankContext main, QWidget* parent)
    : EditWindow(*main.data().DAT_DPT, QStringLiteral("ID_DPT"), parent), main_(main) {
    setObjectName(QStringLiteral("frmMan_DPT2"));
    setWindowTitle(QStringLiteral("Deposito Tarjetas Cr"));
    setFixedClientSize(560, 520);
    TBan_Dat& data = main.data();
    data::Dataset& dpt = dataset();
    suppliers_ = std::make_unique<data::Dataset>(main.connection());
    suppliers_->openQuery(QStringLiteral(
        "SELECT ID_PVD, NOM_PVD, DCL_PVD FROM DAT_PVD WHERE COD_TPV = 4 ORDER BY NOM_PVD"));

    txtFecha = new ui::LineEdit;
    txtFecha->setObjectName(QStringLiteral("txtFecha"));
    txtFecha->setEditMask(QStringLiteral("!99/99/0000;1;_"));
    txtFecha->bind(dpt, "FCH_DPT");
    txtFecha->setFixedWidth(90);
    cbxNombreCta = new ui::LookupCombo;
    cbxNombreCta->setObjectName(QStringLiteral("cbxNombreCta"));
    cbxNombreCta->setList(*data.DAT_CBN, "ID_CBN", "NOM_CBN");
    cbxNombreCta->bind(dpt, "COD_CBN");
    cbxNoCuenta = new ui::LookupCombo;
    cbxNoCuenta->setObjectName(QStringLiteral("cbxNoCuenta"));
    cbxNoCuenta->setList(*data.DAT_CBN, "ID_CBN", "CTA_CBN");
    cbxNoCuenta->bind(dpt, "COD_CBN");
    txtNumero = new ui::LineEdit;
    txtNumero->setObjectName(QStringLiteral("txtNumero"));
    txtNumero->bind(dpt, "NDPO_DPT");
    cbxProveedor = new ui::LookupCombo;
    cbxProveedor->setObjectName(QStringLiteral("cbxProveedor"));
    cbxProveedor->setList(*suppliers_, "ID_PVD", "NOM_PVD");
    cbxProveedor->bind(dpt, "COD_PVD");
    txtNumFactura = new ui::LineEdit;
    txtNumFactura->setObjectName(QStringLiteral("txtNumFactura"));
    txtNumFactura->bind(dpt, "NFAC_DPT");
    txtNumerodeCF = new ui::LineEdit;
    txtNumerodeCF->setObjectName(QStringLiteral("txtNumerodeCF"));
    txtNumerodeCF->setUpperCase(true);
    txtNumerodeCF->bind(dpt, "NCF_DPT");
    txtMonto = MoneyBox(dpt, "MNT_DPT");
    txtMonto->setObjectName(QStringLiteral("txtMonto"));
    txtCargos = MoneyBox(dpt, "DYC_DPT");
    txtCargos->setObjectName(QStringLiteral("txtCargos"));
    txtITBIS = MoneyBox(dpt, "IMP_DPT");
    txtITBIS->setObjectName(QStringLiteral("txtITBIS"));
    cbxMoneda = new ui::LookupCombo;
    cbxMoneda->setObjectName(QStringLiteral("cbxMoneda"));
    cbxMoneda->setList(*data.DAT_MND, "ID_MND", "DSC_MND");
    cbxMoneda->bind(dpt, "COD_MND");
    cbxMoneda->setEnabled(false);
    memNotas = new ui::Memo;
    memNotas->setObjectName(QStringLiteral("memNotas"));
    memNotas->bind(dpt, "NOT_DPT");
    memNotas->setFixedHeight(60);
    txtCodigo = new ui::LineEdit;
    txtCodigo->setObjectName(QStringLiteral("txtCodigo"));
    txtCodigo->bind(dpt, "ID_DPT");
    txtCodigo->setReadOnly(true);
    txtCodigo->setFocusPolicy(Qt::NoFocus);
    txtCodigo->setFixedWidth(90);

    fields()->addRow(QStringLiteral("Fecha:"), txtFecha);
    fields()->addRow(QStringLiteral("Nombre Cta.:"), cbxNombreCta);
    fields()->addRow(QStringLiteral("No. Cuenta:"), cbxNoCuenta);
    fields()->addRow(QStringLiteral("Numero:"), txtNumero);
    fields()->addRow(QStringLiteral("Proveedor:"), cbxProveedor);
    fields()->addRow(QStringLiteral("Num. Factura"), txtNumFactura);
    fields()->addRow(QStringLiteral("Numero de C.F.:"), txtNumerodeCF);
    fields()->addRow(QStringLiteral("Monto:"), txtMonto);
    fields()->addRow(QStringLiteral("Cargos:"), txtCargos);
    fields()->addRow(QStringLiteral("ITBIS Retenido:"), txtITBIS);
    fields()->addRow(QStringLiteral("Moneda:"), cbxMoneda);
    fields()->addRow(QStringLiteral("Notas:"), memNotas);
    fields()->addRow(QStringLiteral("Codigo:"), txtCodigo);

    connect(cbxNombreCta, &ui::LookupCombo::keyChosen, this, &TfrmMan_DPT2::followAccount);
    connect(cbxNoCuenta, &ui::LookupCombo::keyChosen, this, &TfrmMan_DPT2::followAccount);
}

TfrmMan_DPT2::~TfrmMan_DPT2() = default;

void TfrmMan_DPT2::followAccount() {
    data::Dataset& dpt = dataset();
    if (!dpt.isEditing())
        return;
    dpt.setValue("COD_MND",
                 main_.connection()
                     .scalar(QStringLiteral("SELECT COD_MND FROM DAT_CBN WHERE ID_CBN = ?"),
                             {dpt.field("COD_CBN").asInt()})
                     .toInt());
}

bool TfrmMan_DPT2::checkRecord() {
    data::Dataset& dpt = dataset();
    auto refuse = [this](const QString& message) {
        ui::error(message, this);
        return false;
    };
    if (dpt.field("COD_PVD").asInt() == 0)
        return refuse(QStringLiteral("Tiene que especificar el Nombre del Proveedor"));
    if (dpt.field("NFAC_DPT").asInt() < 1)
        return refuse(QStringLiteral("Tiene que especificar el Numero de Factura"));
    const QString ncf = dpt.field("NCF_DPT").asString().trimmed();
    if (ncf.isEmpty())
        return refuse(QStringLiteral("Tiene que introducir el Numero de Comprobante Fiscal"));
    // The card company issues one number once: among its invoices, this one's excepted.
    const bool taken =
        main_.connection()
            .scalar(QStringLiteral("SELECT 1 FROM DAT_FDC WHERE COD_PVD = ? AND NCF_FDC = ? AND "
                                   "ID_FDC <> ? LIMIT 1"),
                    {dpt.field("COD_PVD").asInt(), ncf,
                     InvoiceOf(main_.connection(), dpt.field("COD_DRO").asInt())})
            .isValid();
    const QString refusal = TypedFiscalNumberRefusal(ncf, taken);
    if (!refusal.isEmpty())
        return refuse(refusal);
    const Money gross = dpt.field("MNT_DPT").asMoney();
    const Money charges = dpt.field("DYC_DPT").asMoney();
    const Money tax = dpt.field("IMP_DPT").asMoney();
    if (gross.isNegative())
        return refuse(QStringLiteral("Tiene que introducir el Monto a Depositar"));
    if (charges.isNegative())
        return refuse(QStringLiteral("Tiene que introducir los Cargos"));
    if (tax.isNegative())
        return refuse(QStringLiteral("Tiene que introducir el ITBIS"));
    // Without an account the net would reach no bank ledger.
    if (dpt.field("COD_CBN").asInt() == 0)
        return refuse(QStringLiteral("Tiene que seleccionar una Cuenta de Banco"));
    // A negative net would be a deposit taking money out of the account.
    if ((gross - charges - tax).isNegative())
        return refuse(
            QStringLiteral("Los Cargos y el ITBIS no pueden ser mayores que el Monto a Depositar"));
    followAccount();
    return true;
}

void TfrmMan_DPT2::postEntries(int id, data::DatasetState state) {
    Q_UNUSED(id);
    data::Dataset& dpt = dataset();
    data::Connection& db = connection();
    const int storedEntry = dpt.field("COD_DRO").asInt();
    const int storedInvoice = InvoiceOf(db, storedEntry);
    const bool newInvoice = storedInvoice == 0;

    data::Command bank(db, QStringLiteral("SELECT COD_CTC, COD_MND FROM DAT_CBN WHERE ID_CBN = ?"));
    bank.bind(dpt.field("COD_CBN").asInt()).exec();
    const bool found = bank.next();
    const int bankLedger = found ? bank.value(0).toInt() : 0;
    const int currency = found ? bank.value(1).toInt() : 0;
    const bool foreign = currency != 0;
    data::Command params(db, QStringLiteral("SELECT CCG_CTC, IMP3_CTC FROM DAT_PMT ORDER BY "
                                            "ID_PMT LIMIT 1"));
    params.exec();
    params.next();
    const int cash = params.value(0).toInt();
    const int taxAccount = params.value(1).toInt();
    const int supplier = dpt.field("COD_PVD").asInt();
    const QVariant supplierAccount =
        db.scalar(QStringLiteral("SELECT COD_CTC FROM DAT_PVD WHERE ID_PVD = ?"), {supplier});
    const QString supplierName =
        db.scalar(QStringLiteral("SELECT NOM_PVD FROM DAT_PVD WHERE ID_PVD = ?"), {supplier})
            .toString();

    const Money gross = dpt.field("MNT_DPT").asMoney();
    const Money charges = dpt.field("DYC_DPT").asMoney();
    const Money tax = dpt.field("IMP_DPT").asMoney();
    const Money net = gross - charges - tax;
    const double rate = dpt.field("TDC2_DPT").asDouble();
    const QDate date = dpt.field("FCH_DPT").asDate();
    const QString ncf = dpt.field("NCF_DPT").asString().trimmed();
    const QVariant money = QVariant::fromValue(charges);

    // The invoice: a paid cash invoice of the system, credited to the general cash.
    int invoice = storedInvoice;
    if (newInvoice) {
        db.exec(QStringLiteral("INSERT INTO DAT_FDC (IDC_DOC, COD_DRO, COD_EPT, COD_CGC, "
                               "NCF2_FDC, COD_CND, COD_CLF, COD_ORG, COD_TPG, DOC_TPG, COD_CTC, "
                               "SIS_FDC, EST_FDC) VALUES (0, 0, 0, 0, '', 1, 2, 1, 2, 0, 0, 1, "
                               "'PG')"));
        invoice = db.scalar(QStringLiteral("SELECT LAST_INSERT_ID()")).toInt();
    }
    db.exec(QStringLiteral("DELETE FROM FDC_CTA WHERE COD_FDC = ?"), {invoice});
    const struct {
        int account;
        Money value;
    } lines[] = {{bankLedger, net}, {supplierAccount.toInt(), charges}, {taxAccount, tax}};
    int expenseClass = 0;
    for (const auto& line : lines) {
        db.exec(QStringLiteral("INSERT INTO FDC_CTA (COD_FDC, COD_CTC, VAL_CTC, COD_EDM) VALUES "
                               "(?, ?, ?, 0)"),
                {invoice, line.account, QVariant::fromValue(line.value)});
        if (expenseClass == 0)
            expenseClass = db.scalar(QStringLiteral("SELECT COD_CGC FROM CGC_DTA WHERE COD_CTC = "
                                                    "? AND COD_CGC > 0 ORDER BY COD_CGC LIMIT 1"),
                                     {line.account})
                               .toInt();
    }

    const QString tag = JournalTag::SupplierInvoice(QString::number(invoice));
    const QString detail =
        newInvoice ? QStringLiteral("Factura de Gastos del Proveedor: %1 ,y con el Numero de "
                                    "Comprobante Fiscal: %2")
                         .arg(supplierName, ncf)
                   : QStringLiteral("Registro Deposito de Tarjetas con el Numero de Comprobante "
                                    "Fiscal: ") +
                         ncf;
    JournalEntry entry = storedEntry > 0 ? JournalEntry::replacing(storedEntry, tag, date, detail)
                                         : JournalEntry(tag, date, detail);
    entry.add(ParameterAccount("CCG_CTC", cash), Money(), gross, rate, foreign);
    // The bank's line is the net exactly; a remainder lands off it.
    entry.add(BankLedgerAccount(bankLedger), net, Money(), rate, foreign).keepExact();
    entry.add(SettingAccount{supplierAccount.toInt(), QStringLiteral("la Cuenta del Proveedor")},
              charges, Money(), rate, foreign);
    entry.add(ParameterAccount("IMP3_CTC", taxAccount), tax, Money(), rate, foreign);
    const int dro = entry.post(db);
    MirrorSave(db, JournalEntryMirror, dro,
               storedEntry > 0 ? data::DatasetState::Edit : data::DatasetState::Insert);

    db.exec(QStringLiteral("UPDATE DAT_FDC SET FCH_FDC = ?, COD_PVD = ?, NFAC_FDC = ?, NCF_FDC = "
                           "?, COD_MND = ?, STOT_FDC = ?, IMP_FDC = 0, COD_TIMP = 0, IMP2_FDC = ?, "
                           "TDC_FDC = ?, TDC2_FDC = ?, TOT_FDC = ?, NOT_FDC = ?, COD_CGC = ?, "
                           "COD_CTC = ?, COD_DRO = ?, EST_FDC = 'PG', COD_EDM = ? WHERE ID_FDC = "
                           "?"),
            {date, supplier, dpt.field("NFAC_DPT").asInt(), ncf, currency, money,
             QVariant::fromValue(tax), dpt.field("TDC_DPT").asDouble(), rate, money,
             dpt.field("NOT_DPT").asString(), expenseClass, cash, dro,
             int(QRandomGenerator::global()->bounded(1, 10000001)), invoice});
    MirrorSave(db, PurchaseInvoiceMirror, invoice,
               newInvoice ? data::DatasetState::Insert : data::DatasetState::Edit);

    // The system deposit of the net.
    int deposit = SystemDepositOf(db, storedEntry);
    const bool newDeposit = deposit == 0;
    if (newDeposit) {
        db.exec(QStringLiteral("INSERT INTO DAT_DPO (IDC_DOC, COD_TIP, COD_CTC, NUM_DPO, MNT_DPO, "
                               "CCT_DPO, SIS_DPO) VALUES (0, 2, 0, 0, 0, '', 1)"));
        deposit = db.scalar(QStringLiteral("SELECT LAST_INSERT_ID()")).toInt();
    }
    db.exec(QStringLiteral("UPDATE DAT_DPO SET FCH_DPO = ?, COD_CBN = ?, NUM_DPO = ?, COD_CTC = "
                           "?, COD_DRO = ?, MNT_DPO = ?, TDC_DPO = ?, TDC2_DPO = ? WHERE ID_DPO = "
                           "?"),
            {date, dpt.field("COD_CBN").asInt(), dpt.field("NDPO_DPT").asInt(), cash, dro,
             QVariant::fromValue(net), dpt.field("TDC_DPT").asDouble(), rate, deposit});
    PostDeposit(db, deposit, newDeposit ? data::DatasetState::Insert : data::DatasetState::Edit,
                QStringLiteral("Registo de Depositos por Tarjetas Cr: "));

    if (dro != storedEntry || dpt.field("COD_MND").asInt() != currency) {
        dpt.edit();
        dpt.setValue("COD_DRO", dro);
        dpt.setValue("COD_MND", currency);
        dpt.post();
    }
    Q_UNUSED(state);
}

void TfrmMan_DPT2::mirrorCopy(int id, data::DatasetState state) {
    // The card deposit is copied whatever the switches say.
    MirrorSave(connection(), CardDepositMirror, id, state, true);
}

void TfrmMan_DPT2::closeEvent(QCloseEvent* event) {
    ui::runReportingErrors([this] {
        if (dataset().isEditing())
            dataset().cancel();
    });
    EditWindow::closeEvent(event);
}

void RemoveCardDeposit(data::Connection& db, int id, int entry) {
    const int invoice = InvoiceOf(db, entry);
    const int deposit = SystemDepositOf(db, entry);
    // The invoice with its entry, lines and twins.
    if (invoice > 0)
        DeletePurchaseInvoice(db, invoice);
    else
        RemoveJournalEntry(db, entry);
    RemoveDeposit(db, deposit);
    MirrorRemove(db, CardDepositMirror, id, true);
    db.exec(QStringLiteral("DELETE FROM DAT_DPT WHERE ID_DPT = ?"), {id});
}

TfrmMan_DPT::TfrmMan_DPT(BankContext main, QWidget* parent)
    : ListWindow(QStringLiteral("Mantenimiento - Deposito Tarjetas Cr"), *main.data().DAT_DPT,
                 {{"ID_DPT", "Codigo", 50},
                  {"FCH_DPT", "Fecha", 80, data::DisplayFormat::Date},
                  {"PVD_DPT", "Proveedor", 160},
                  {"NFAC_DPT", "Num. Factura", 80},
                  {"NCF_DPT", "Num. de Comp. Fiscal", 140},
                  {"MNT_DPT", "Monto", 100, data::DisplayFormat::Money},
                  {"DYC_DPT", "Cargos", 90, data::DisplayFormat::Money},
                  {"IMP_DPT", "ITBIS", 90, data::DisplayFormat::Money},
                  {"MND_DPT", "Moneda", 60},
                  {"TDC_DPT", "Tasa de Cambio", 80},
                  {"TDC2_DPT", "Tasa de Cambio 2", 80},
                  {"NOT_DPT", "Notas", 160}},
                 parent),
      main_(main) {
    setObjectName(QStringLiteral("frmMan_DPT"));
    setClientSize(780, 400);
    cmdEditar = addButton(QStringLiteral("&Editar"), [this] { cmdEditarClick(); });
    cmdEliminar = addButton(QStringLiteral("E&liminar"), [this] { cmdEliminarClick(); });
    addPopupItem(QStringLiteral("Buscar"), [this] { BuscarClick(); });
    QMenu* ver = ppmDatos->addMenu(QStringLiteral("Ver"));
    EntradadeDiario1 = ver->addAction(QStringLiteral("Entrada de Diario"));
    connect(EntradadeDiario1, &QAction::triggered, this, &TfrmMan_DPT::EntradadeDiario1Click);
    useBottomButtonsRule();
}

TfrmMan_DPT2* TfrmMan_DPT::cmdEditarClick() {
    if (dataset().isEmpty()) {
        ui::error(QStringLiteral("No hay Entradas para EDITAR"), this);
        return nullptr;
    }
    return editCurrentRow(QStringLiteral("Entradas - Edicion"),
                          [this] { return new TfrmMan_DPT2(main_); });
}

void TfrmMan_DPT::cmdEliminarClick() {
    data::Dataset& dpt = dataset();
    const bool empty = dpt.isEmpty();
    const int id = empty ? 0 : dpt.field("ID_DPT").asInt();
    const int entry = empty ? 0 : dpt.field("COD_DRO").asInt();
    DeleteCurrentDocument(
        *this,
        {.refusals = {{[&] { return empty; }, QStringLiteral("No hay Entradas para ELIMINAR"),
                       DocumentDelete::Shown::AsError},
                      {[&] {
                           return HasForeignApplications(main_.connection(),
                                                         InvoiceOf(main_.connection(), entry));
                       },
                       QStringLiteral("Esta Entrada no se puede eliminar, porque\r\ntiene Pagos "
                                      "registrados."),
                       DocumentDelete::Shown::AsError}},
         .question = QStringLiteral("Esta seguro que quiere eleminar esta Entrada?"),
         .removals = [=](data::Connection& c) { RemoveCardDeposit(c, id, entry); },
         .removalsDeleteRow = true});
}

void TfrmMan_DPT::BuscarClick() {
    auto* search = new CodeSearchWindow(QStringLiteral("Buscar - Deposito Tarjetas Cr"),
                                        QStringLiteral("ID. Entrada:"), dataset(),
                                        QStringLiteral("ID_DPT"), CodeSearchWindow::Kind::Int32);
    search->setObjectName(QStringLiteral("frmBus_DPT"));
    search->setBusyMessage(QStringLiteral("En este momento no se puede realizar la Busqueda"));
    search->txtValor->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[1-9][0-9]{0,8}")), search->txtValor));
    openChild(search);
}

void TfrmMan_DPT::EntradadeDiario1Click() {
    OpenJournalEntryView(*this, dataset(), QStringLiteral("ID_DPT"), EntradadeDiario1,
                         {QStringLiteral("No hay Depositos para Ver su Entrada de Diario"),
                          QStringLiteral("Este Deposito no tiene Entrada de Diario"),
                          QStringLiteral("Deposito Tarjeta Cr ID#: ")},
                         main_.programFolder());
}

} // namespace tallora::bank
