/*
 * Edits one account line, an account and its amount, against an expense class. The picker and the
 * search window both end in accountChosen, which checks the account against class_, writes COD_CTC
 * and, when there was no class yet, adopts the account's class and emits classFound. giveClassTo
 * carries that class on to the parent document. The line must already be in insert or edit state,
 * since accountChosen ignores a choice otherwise, and cmdAceptarClick posts it.
 */
#include "payables/CPP_MCFDC2.h"

#include "data/Dataset.h"
#include "data/Formats.h"
#include "payables/CPP_BCFDC2.h"
#include "payables/DAT_CPP.h"
#include "services/accounts/AccountPicker.h"
#include "services/accounts/ExpenseClassCheck.h"
#include "ui/Dialogs.h"

#include <QHBoxLayout>
#include <QShortcut>

namespace tallora::payables {

using namespace tallora;

TfrmMan_CFDC2::TfrmMan_CFDC2(PayablesContext main, int invoiceClass, QWidget* parent)
    : TfrmMan_CFDC2(main, *main.data().FDC_CTA, invoiceClass, parent) {}

TfrmMan_CFDC2::TfrmMan_CFDC2(PayablesContext main, data::Dataset& lines, int documentClass,
                             QWidget* parent)
    : EditWindow(lines, parent), main_(main), class_(documentClass),
      accounts_(AccountPicker::openAccountList(main.connection())) {
    setObjectName(QStringLiteral("frmMan_CFDC2"));
    setWindowTitle(QStringLiteral("Cuentas - Añadir"));
    setFixedClientSize(480, 150);
    data::Dataset& line = dataset();

    pckCuenta = new AccountPicker(*accounts_);
    pckCuenta->setObjectName(QStringLiteral("pckCuenta"));
    pckCuenta->setCodeDigits(9);
    // The lambda reads class_ at each search and keeps no copy, so once a first account has set
    // the class, later numbers are looked up within it.
    pckCuenta->setSearch([this](data::Connection& db, qint64 number) {
        return FindClassedAccount(db, number, class_).account;
    });
    pckCuenta->setNotFound(AccountNotClassedMessage, true);
    pckCuenta->bind(line, "COD_CTC");
    cmdBuscarCuentas = new QToolButton;
    cmdBuscarCuentas->setObjectName(QStringLiteral("cmdBuscarCuentas"));
    cmdBuscarCuentas->setText(QStringLiteral("Buscar"));
    txtMonto = new ui::LineEdit;
    txtMonto->setObjectName(QStringLiteral("txtMonto"));
    txtMonto->setDisplayFormat(data::DisplayFormat::Money);
    txtMonto->setAlignment(Qt::AlignRight);
    txtMonto->bind(line, "VAL_CTC");
    auto* account = new QHBoxLayout;
    account->addWidget(pckCuenta, 1);
    account->addWidget(cmdBuscarCuentas);
    fields()->addRow(QStringLiteral("Cuenta:"), account);
    fields()->addRow(QStringLiteral("Monto:"), txtMonto);

    connect(pckCuenta, &AccountPicker::accountChosen, this, &TfrmMan_CFDC2::accountChosen);
    connect(cmdBuscarCuentas, &QToolButton::clicked, this, &TfrmMan_CFDC2::cmdBuscarCuentasClick);
    // The shortcut belongs to the picker, so Ctrl+B works while the focus is in it or its
    // children, not in the amount box.
    auto* search = new QShortcut(QKeySequence(QStringLiteral("Ctrl+B")), pckCuenta);
    search->setContext(Qt::WidgetWithChildrenShortcut);
    connect(search, &QShortcut::activated, this, &TfrmMan_CFDC2::cmdBuscarCuentasClick);
}

TfrmMan_CFDC2::~TfrmMan_CFDC2() = default;

void TfrmMan_CFDC2::accountChosen(int account) {
    data::Dataset& line = dataset();
    if (!line.isEditing() || account == 0)
        return;
    data::Connection& db = main_.connection();
    const std::optional<qint64> number = ClassedAccountNumber(db, account, class_);
    // Without a number the account fails the check. The column goes to 0 and does not keep the
    // previous account, so cmdAceptarClick refuses the line until a valid one is chosen.
    if (!number) {
        line.setValue("COD_CTC", 0);
        ui::error(AccountNotClassedMessage, this);
        return;
    }
    line.setValue("COD_CTC", account);
    // Class 0 stands for no class yet. If the chosen account belongs to class 2, class_ becomes 2
    // and the next account must belong to 2 as well.
    if (class_ == 0) {
        class_ = FindClassedAccount(db, *number, 0).expenseClass;
        emit classFound(class_);
    }
}

void TfrmMan_CFDC2::giveClassTo(data::Dataset& document) {
    // Naming the document as the connection's context ends the connection when the document is
    // destroyed, so the captured reference is not used after that.
    connect(this, &TfrmMan_CFDC2::classFound, &document, [&document](int expenseClass) {
        if (document.isEditing() && document.field("COD_CGC").asInt() == 0)
            document.setValue("COD_CGC", expenseClass);
    });
}

ChoiceSearchWindow* TfrmMan_CFDC2::newAccountSearch() {
    return new TfrmBus_CFDC2(main_.connection());
}

void TfrmMan_CFDC2::cmdBuscarCuentasClick() {
    ChoiceSearchWindow* search = newAccountSearch();
    // The line may have left its edit state while the search was open, so the state is tested at
    // the moment of choice. The result is true even when accountChosen then rejects the account.
    search->selected = [this](data::Dataset& row) {
        if (!dataset().isEditing())
            return false;
        accountChosen(row.field("ID_CTC").asInt());
        return true;
    };
    search->setOpener(this);
    showBeside(this, search);
}

void TfrmMan_CFDC2::cmdAceptarClick() {
    data::Dataset& line = dataset();
    if (line.field("COD_CTC").asInt() == 0) {
        ui::error(QStringLiteral("No ha seleccionado una Cuenta"), this);
        return;
    }
    // Written as "not greater than zero", so that negative amounts are refused along with zero.
    if (!(line.field("VAL_CTC").asMoney() > data::Money())) {
        ui::error(QStringLiteral("No se ha especificado un Monto"), this);
        return;
    }
    line.post();
    close();
}

} // namespace tallora::payables
