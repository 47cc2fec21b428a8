// Every money box and code box of the payables windows, typed into as a user
// types (testing/TypedBoxes.h): stored exactly, or refused with a word.

#include "testing/TypedBoxes.h"
#include "payables/CPP_GCRPP.h"
#include "payables/CPP_GCXP.h"
#include "payables/CPP_GDPP.h"
#include "payables/CPP_GDVP.h"
#include "payables/CPP_MBIP.h"
#include "payables/CPP_MBIP2.h"
#include "payables/CPP_MCDVP2.h"
#include "payables/CPP_MCFDC2.h"
#include "payables/CPP_MDPP2.h"
#include "payables/CPP_MDVP2.h"
#include "payables/CPP_MFDC2.h"
#include "payables/CPP_MPDVP2.h"
#include "payables/CPP_MPVD.h"
#include "payables/CPP_MPVD2.h"
#include "payables/PaymentSelection.h"
#include "payables/tests/PayablesProgram.h"
#include "payables/tests/ReturnFixture.h"
#include "services/accounts/tests/PickerAccount.h"
#include "services/payments/CPP_MCHQC.h"
#include "services/payments/CPP_MDCJC3.h"
#include "ui/WindowsOnScreen.h"

#include <QMdiArea>
#include <gtest/gtest.h>
#include <memory>

using namespace tallora;
using namespace tallora::testing;
using namespace invoice_testing;

namespace {

// Menu entries that open no window to list, written with their & marks as the menus have them.
// EveryWindowOfTheMenusWithBoxesIsListed leaves them out.
const QStringList NotWindows{QStringLiteral("&Salir"), QStringLiteral("&Cerrar Sesion"),
                             QStringLiteral("C&ambiar de Usuario")};

// Prepares enough data for every window in windows() to open: an invoice that can be returned, one
// that is owed, and the bank and cash box tables for the payment dialogs.
class PayablesTypedBoxes : public WithPayables<ReturnTest> {
protected:
    void SetUp() override {
        InstallReports({"rptDVP", "rptFDC", "rptFDC2", "rptFDC3", "rptLPVD", "rptNTC_P",
                        "rptPVD_CXP", "rptPVD_ECT", "rptPVD_HCXP", "rptRPP", "rptRPP2"});
        WithPayables<ReturnTest>::SetUp();
        // The stock entry comes before the invoice that refers to it by the same number, 31. The
        // second invoice refers to no entry.
        stockEntry(31, InvoiceDay, 10, 50);
        returnable = invoice(2, 0, Money::parse("1180"), 31);
        owed = invoice(2, 0, Money::parse("500"));
        // The fixture owns these datasets because the payment dialogs are built on them and must
        // not outlive them.
        banks = std::make_unique<data::Dataset>(db());
        banks->openTable("DAT_CBN");
        boxes = std::make_unique<data::Dataset>(db());
        boxes->openTable("DAT_CJS");
        ui::ShowAtSize(*p, 1280, 800);
    }

    // These three pass the test's main window on to the shared helpers, so the openers below need
    // to name only the window type.
    template <class W> W* newest() { return Newest<W>(*p); }
    template <class W> W* must() { return Must<W>(*p); }
    template <class W> W* openOnce(const std::function<void()>& open) {
        return OpenOnce<W>(*p, open);
    }
    // A payment dialog of its own, as a document opens it.
    PaymentPrefill prefill(int source) const {
        // Only the source differs between the two payment dialogs: a bank for the check, a cash
        // box for the disbursement. Both therefore open with the same amount, 1180.
        return {.date = InvoiceDay,
                .source = source,
                .beneficiary = QStringLiteral("Pinturas del Cibao"),
                .amount = Money::parse("1180"),
                .conceptText = QStringLiteral("Pago de Factura"),
                .rate = 58.5,
                .rate2 = 59};
    }
    TfrmMan_DVP2* newReturn() {
        TfrmGen_DVP* choice = p->Devoluciones1Click();
        // Selecting acts on the chooser's current row, so it must first stand on the returnable
        // invoice. If the chooser or the invoice is missing, this throws with a reason, so the
        // openers never get a null form from here.
        if (!choice || !choice->dataset().locate("ID_FDC", returnable))
            throw std::runtime_error("no invoice to return");
        return choice->cmdSeleccionarClick();
    }

    // Describes each window by its name, a function that opens it and its boxes with their rules.
    // The openers are only stored here and run when a check calls them. A Code box also carries
    // the code to type, how to read what was stored, and the value expected.
    QList<TypedWindow> windows() {
        QList<TypedWindow> list;
        // What the typed codes must be stored as: 6101 as the expense account, 2101 as the
        // payables account and MAS as article 5.
        const QVariant classed = expense;
        const QVariant payables = chart.payables;
        const QVariant article = 5;

        // The purchase invoice and its account line.
        // Paid at once by an employee loan, the account is picked in its box.
        list << TypedWindow{
            "frmMan_FDC2",
            [this]() -> QWidget* {
                // Setting the dataset's fields does not run the payment type box's handler, so it
                // is called by hand, after both values are in place for it to read.
                TfrmMan_FDC2* invoice = p->FacturasdeCompras1Click();
                invoice->dataset().setValue("COD_CND", 1);
                invoice->dataset().setValue("COD_TPG", 3);
                invoice->cbxTipodePagoClick();
                return invoice;
            },
            {{"txtSubTotal", BoxRule::Amount},
             {"txtITBIS", BoxRule::Amount},
             {"txtITBISRetenido", BoxRule::Amount},
             {"txtTotal", BoxRule::Shown},
             {"txtMontoEmp", BoxRule::Shown},
             {"pckCuenta/txtCodigo", BoxRule::Code, "2101", PickerAccount(), payables}}};
        list << TypedWindow{
            "frmMan_CFDC2",
            [this]() -> QWidget* {
                // The account line belongs to an invoice, so the invoice is opened first and its
                // Anadir opens the line. The line window is what gets checked, not the invoice.
                auto* invoice = openOnce<TfrmMan_FDC2>([this] { p->FacturasdeCompras1Click(); });
                invoice->cmdAnadirClick();
                return must<TfrmMan_CFDC2>();
            },
            {{"txtMonto", BoxRule::Amount},
             {"pckCuenta/txtCodigo", BoxRule::Code, "6101", PickerAccount(), classed}}};

        // The supplier, its opening balances.
        list << TypedWindow{"frmMan_PVD2",
                            [this]() -> QWidget* { return p->newSupplier(); },
                            {{"txtCodigo", BoxRule::Code, "2101", PickerAccount(), payables}}};
        list << TypedWindow{
            "frmMan_BIP2",
            [this]() -> QWidget* { return p->BalancesIniciales1Click()->cmdAgregarClick(); },
            {{"txtValor", BoxRule::Amount}}};

        // Payments: the selection of what is paid and the register form.
        // Their "&Aceptar" opens the register form or the discount with what
        // the box holds, which the boxes there are checked for.
        list << TypedWindow{
            "frmMan_CXP1",
            [this]() -> QWidget* { return p->openPaymentChooser()->cmdPagoClick(); },
            {{"MNT_ABN", BoxRule::Amount}},
            {}};
        // The empty last braces, here as in the entry before, replace a default that the other
        // entries keep, since Aceptar leads on to another window.
        list << TypedWindow{"frmGen_DPP",
                            [this]() -> QWidget* { return p->DescuentosCuentasporPagar1Click(); },
                            {{"MNT_ABN", BoxRule::Amount}},
                            {}};

        // The return to the supplier, its product and account lines.
        list << TypedWindow{"frmMan_DVP2",
                            [this]() -> QWidget* { return newReturn(); },
                            {{"pgcDatos/txtSubTotal", BoxRule::Amount},
                             {"pgcDatos/txtITBIS", BoxRule::Amount},
                             {"pgcDatos/txtITBISRetenido", BoxRule::Amount},
                             {"pgcDatos/txtTotal", BoxRule::Shown},
                             {"pgcDatos/txtInventario", BoxRule::Shown}}};
        // The product line is reached through a return. Its code box is not an account picker, so
        // the stored article is read from COD_ATR in the window's own dataset and not with
        // PickerAccount().
        list << TypedWindow{
            "frmMan_PDVP2",
            [this]() -> QWidget* {
                auto* form = openOnce<TfrmMan_DVP2>([this] { newReturn(); });
                form->cmdAnadirClick();
                return must<TfrmMan_PDVP2>();
            },
            {{"txtCantidad", BoxRule::Amount},
             {"txtPrcUnitario", BoxRule::Amount},
             {"txtPrcDolares", BoxRule::Amount},
             {"txtValor", BoxRule::Shown},
             {"txtCodigo", BoxRule::Code, "MAS",
              FieldOf<TfrmMan_PDVP2>([](TfrmMan_PDVP2& w) -> data::Dataset& { return w.dataset(); },
                                     "COD_ATR"),
              article}}};
        // Opened from the same return form as the product line but with cmdAnadirCTCClick, which
        // adds an account line.
        list << TypedWindow{
            "frmMan_CDVP2",
            [this]() -> QWidget* {
                auto* form = openOnce<TfrmMan_DVP2>([this] { newReturn(); });
                form->cmdAnadirCTCClick();
                return must<TfrmMan_CDVP2>();
            },
            {{"txtMonto", BoxRule::Amount},
             {"pckCuenta/txtCodigo", BoxRule::Code, "6101", PickerAccount(), classed}}};

        // The payment dialogs a document opens.
        list << TypedWindow{"frmMan_CHQC",
                            [this]() -> QWidget* {
                                // Built directly, with no document behind it. prepare() fills in
                                // the values before the window is shown. Note the two names: banks
                                // is the dataset, bank the source passed to prefill.
                                auto* check = new TfrmMan_CHQC(db(), *banks);
                                check->prepare(0, prefill(bank));
                                check->show();
                                return check;
                            },
                            {{"MNT_CHQ", BoxRule::Shown}}};
        list << TypedWindow{"frmMan_DCJC3",
                            [this]() -> QWidget* {
                                // Follows the check's steps with the cash box: boxes is the
                                // dataset and box the source. The amount is only shown, since it
                                // comes from the prefill.
                                auto* disbursement = new TfrmMan_DCJC3(db(), *boxes);
                                disbursement->prepare(0, prefill(box));
                                disbursement->show();
                                return disbursement;
                            },
                            {{"MNT_DCJ", BoxRule::Shown}}};
        return list;
    }

    // ID_FDC values of the invoices made in SetUp. newReturn() looks for returnable in the
    // chooser.
    int returnable = 0, owed = 0;
    std::unique_ptr<data::Dataset> banks, boxes;
};

// Fails when a menu opens a window with boxes that windows() lacks, so a new window must be added
// there to have its boxes checked.
TEST_F(PayablesTypedBoxes, EveryWindowOfTheMenusWithBoxesIsListed) {
    ExpectMenuWindowsListed(*p, NotWindows, windows());
}

// Uses the same list as the test above, so a window listed to satisfy that one has its boxes typed
// into here.
TEST_F(PayablesTypedBoxes, EveryBoxStoresWhatIsTypedOrRefusesItWithAWord) {
    CheckTypedBoxes(windows());
}

} // namespace
