/*
 * Edits one hand-entered journal line on a row that is never posted, then gives it to
 * PayrollRun::putHandLine. The amount box is bound to either DR_CTA or CR_CTA, and the two radio
 * buttons move the amount across and rebind the box. Account numbers come in two kinds: the picker
 * works with the own database's, while JournalLine holds that of the book's database. The callback
 * runs after a successful write, not on a cancel.
 */
#include "payroll/NOM_MCNMN2.h"

#include "data/Dataset.h"
#include "data/Formats.h"
#include "services/accounts/AccountPicker.h"
#include "ui/DataControls.h"
#include "ui/Dialogs.h"

#include <QButtonGroup>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace tallora::payroll {

using namespace tallora;

// `run` is kept by reference and must outlive the window. The row is filled before the controls
// are bound to it, and the side is chosen last.
TfrmMan_CNMN2::TfrmMan_CNMN2(PayrollRun& run, Book book, std::optional<JournalLine> editing,
                             std::function<void()> done, QWidget* parent)
    : ChildWindow(parent), run_(run), book_(book), editing_(std::move(editing)),
      done_(std::move(done)) {
    // The object name tells the two books' windows apart, as one class serves both.
    setObjectName(book == Book::A ? QStringLiteral("frmMan_CNMN2")
                                  : QStringLiteral("frmMan_CNMN22"));
    setWindowTitle(QStringLiteral("Cuentas"));
    setFixedClientSize(520, 170);
    data::Connection& db = run.connection();
    accounts_ = AccountPicker::openAccountList(db);
    // A row of the journal-line table that is never posted: the boxes work
    // on it, the line is written by the run.
    line_ = std::make_unique<data::Dataset>(db);
    line_->openTable(QStringLiteral("NMN_CTA"), {.filter = QStringLiteral("1 = 0")});
    line_->append();
    // The stored account is translated to the own database's number, which the account list is
    // searched by. 0 stands for no account chosen yet and is refused on accept.
    line_->setValue("COD_CTC", editing_ ? run.ownAccount(book, editing_->account) : 0);
    line_->setValue("DR_CTA", editing_ ? editing_->debit : Money());
    line_->setValue("CR_CTA", editing_ ? editing_->credit : Money());

    cbxCuenta = new AccountPicker(*accounts_);
    cbxCuenta->setObjectName(QStringLiteral("cbxCuenta"));
    cbxCuenta->setNotFound(QStringLiteral("No se encontro la Cuenta en el Catalogo"), true);
    cbxCuenta->bind(*line_, QStringLiteral("COD_CTC"));
    auto* accion = new QGroupBox(QStringLiteral("Accion"));
    auto* accionLayout = new QHBoxLayout(accion);
    rbtDebitar = new QRadioButton(QStringLiteral("Debitar"));
    rbtAcreditar = new QRadioButton(QStringLiteral("Acreditar"));
    accionLayout->addWidget(rbtDebitar);
    accionLayout->addWidget(rbtAcreditar);
    auto* group = new QButtonGroup(this);
    group->addButton(rbtDebitar);
    group->addButton(rbtAcreditar);
    txtMonto = new ui::LineEdit;
    txtMonto->setObjectName(QStringLiteral("txtMonto"));
    txtMonto->setDisplayFormat(data::DisplayFormat::Money);
    txtMonto->setAlignment(Qt::AlignRight);
    cmdAceptar = new QPushButton(QStringLiteral("&Aceptar"));
    cmdCancelar = new QPushButton(QStringLiteral("&Cancelar"));
    connect(rbtDebitar, &QRadioButton::clicked, this, [this] { rbtDebitarClick(); });
    connect(rbtAcreditar, &QRadioButton::clicked, this, [this] { rbtAcreditarClick(); });
    ui::ConnectAccept(cmdAceptar, *this, [this] { cmdAceptarClick(); });
    connect(cmdCancelar, &QPushButton::clicked, this, &QWidget::close);

    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("Cuenta:"), cbxCuenta);
    fields->addRow(accion);
    fields->addRow(QStringLiteral("Monto:"), txtMonto);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdAceptar);
    buttons->addWidget(cmdCancelar);
    auto* layout = new QVBoxLayout(body());
    layout->addLayout(fields);
    layout->addLayout(buttons);

    // A line with a credit opens on the credit side; a debit line or a new one opens on the debit
    // side. setChecked does not emit clicked, so the handlers below do not run here and no amount
    // is moved.
    if (editing_ && !editing_->credit.isZero()) {
        rbtAcreditar->setChecked(true);
        txtMonto->bind(*line_, QStringLiteral("CR_CTA"));
    } else {
        rbtDebitar->setChecked(true);
        txtMonto->bind(*line_, QStringLiteral("DR_CTA"));
    }
}

// Cancels the row if it is still being edited, as it exists for the boxes alone.
TfrmMan_CNMN2::~TfrmMan_CNMN2() {
    if (line_ && line_->isEditing())
        line_->cancel();
}

// Takes the amount over from the credit side when the debit is zero, then clears the credit.
// Credit 250.00 and debit 0 become debit 250.00 and credit 0; clicking again changes nothing,
// since the debit is no longer zero. The copy has to come before the clearing, or the amount would
// be lost.
void TfrmMan_CNMN2::rbtDebitarClick() {
    if (line_->field("DR_CTA").asMoney().isZero())
        line_->setValue("DR_CTA", line_->field("CR_CTA").asMoney());
    line_->setValue("CR_CTA", Money());
    rbtDebitar->setChecked(true);
    txtMonto->bind(*line_, QStringLiteral("DR_CTA"));
}

// The mirror of rbtDebitarClick: an existing credit is kept, otherwise the debit is moved here,
// and the debit ends at zero.
void TfrmMan_CNMN2::rbtAcreditarClick() {
    if (line_->field("CR_CTA").asMoney().isZero())
        line_->setValue("CR_CTA", line_->field("DR_CTA").asMoney());
    line_->setValue("DR_CTA", Money());
    rbtAcreditar->setChecked(true);
    txtMonto->bind(*line_, QStringLiteral("CR_CTA"));
}

void TfrmMan_CNMN2::cmdAceptarClick() {
    const int account = line_->field("COD_CTC").asInt();
    // Rounded before the checks, so an amount of 0.004 becomes zero and is refused as missing.
    const Money debit = line_->field("DR_CTA").asMoney().roundedToCents();
    const Money credit = line_->field("CR_CTA").asMoney().roundedToCents();
    if (account == 0) {
        ui::error(QStringLiteral("No ha seleccionado una Cuenta"), this);
        return;
    }
    // A negative amount would post to the other side of what the line says.
    if (!(debit + credit > Money()) || debit.isNegative() || credit.isNegative()) {
        ui::error(QStringLiteral("No se ha especificado un Monto"), this);
        return;
    }
    // Stays empty for a new line. For an edited one it holds the account and amounts as stored,
    // with the account in the book's numbering, unlike `account`, which comes from the picker.
    std::optional<std::tuple<int, Money, Money>> replacing;
    if (editing_)
        replacing = std::make_tuple(editing_->account, editing_->debit, editing_->credit);
    try {
        // A refusal shows its message and returns before the callback, leaving the window open for
        // correction.
        run_.putHandLine(book_, account, debit, credit, replacing);
    } catch (const RunRefused& refused) {
        ui::error(refused.message(), this);
        return;
    }
    if (done_)
        done_();
    close();
}

} // namespace tallora::payroll
