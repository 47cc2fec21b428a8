// Every money box and code box of the receivables windows, typed into as a
// user types (testing/TypedBoxes.h): stored exactly, or refused with a word.

#include "testing/TypedBoxes.h"
#include "receivables/CPC_GCXC.h"
#include "receivables/CPC_GREC.h"
#include "receivables/CPC_GREC2.h"
#include "receivables/CPC_GREC3.h"
#include "receivables/CPC_GRPD.h"
#include "receivables/CPC_MBIC.h"
#include "receivables/CPC_MBIC2.h"
#include "receivables/CPC_MCLT.h"
#include "receivables/CPC_MCLT2.h"
#include "receivables/CPC_MDVC2.h"
#include "receivables/CPC_MPCLT2.h"
#include "receivables/CPC_MREC2.h"
#include "receivables/CPC_MRPD2.h"
#include "receivables/CollectionReceipt.h"
#include "receivables/ReceiptPicker.h"
#include "receivables/tests/ReceivableFixture.h"
#include "ui/WindowsOnScreen.h"

#include <gtest/gtest.h>

using namespace tallora;
using namespace tallora::testing;
using namespace receivable_testing;

namespace {

// Captions passed to the menu check beside the window list. The ampersand is part of the caption
// text, because Qt menus use it to mark the shortcut letter.
const QStringList NotWindows{QStringLiteral("&Salir"), QStringLiteral("&Cerrar Sesion"),
                             QStringLiteral("C&ambiar de Usuario")};

// Seeds the rows the windows need, then describes each window as a name, a function that opens it
// and the boxes to type into. The openers capture this and run only when a check calls them, so
// they work on the data and the program of the running test.
class ReceivablesTypedBoxes : public ReceivableDocumentTest {
protected:
    void SetUp() override {
        // The rows below use db() and ana from the base fixture, so its set-up has to come first.
        ReceivableDocumentTest::SetUp();
        // A credit invoice of Ana with its receivable, and an article.
        db().exec("INSERT INTO DAT_FAC (ID_FAC, FCH_FAC, COD_CLT, COD_CND, TOT_FAC, IMP_FAC, "
                  "EST_FAC) VALUES (80, '2026-03-01', ?, 2, 1160, 16, 'PC')",
                  {ana});
        // The receivable equals the invoice's total of 1160. The collection and discount openers
        // look for this invoice by its key 80.
        db().exec("INSERT INTO FAC_CXC (COD_FAC, MNT_CXC) VALUES (80, 1160)");
        // A cash invoice waiting to be received.
        db().exec("INSERT INTO DAT_FAC (ID_FAC, FCH_FAC, COD_CLT, COD_CND, TOT_FAC, IMP_FAC, "
                  "EST_FAC) VALUES (81, '2026-03-01', ?, 1, 580, 16, 'PR')",
                  {ana});
        // The article table is emptied first, so article 5 with code MAS is its only row and the
        // code can stand for no other article.
        db().exec("DELETE FROM DAT_ATR");
        db().exec("INSERT INTO DAT_ATR (ID_ATR, IDN_ATR, NOM_ATR, COD_CSA) VALUES "
                  "(5, 'MAS', 'Masilla', 3)");
        ui::ShowAtSize(*p, 1280, 800);
    }

    template <class W> W* newest() { return Newest<W>(*p); }
    template <class W> W* must() { return Must<W>(*p); }
    template <class W> W* openOnce(const std::function<void()>& open) {
        return OpenOnce<W>(*p, open);
    }
    // The receipt of a payment on invoice 80.
    TfrmMan_Rec2* newReceipt() {
        // Goes the way a user does: menu, payment button, picker, then invoice 81, the cash one in
        // state PR. The row must be current before the select button is clicked.
        ReceiptPicker* picker = p->RecibodeIngreso1Click()->cmdPagoClick();
        // The ASSERT macros of gtest need a function that returns void, and this one returns a
        // window, so a missing row is reported by throwing.
        if (!picker || !picker->list().locate("ID_FAC", 81))
            throw std::runtime_error("no invoice to receive");
        return withCredit(picker->cmdSeleccionarClick());
    }
    // The customer's credit box shows once "Credito Cliente" is checked.
    static TfrmMan_Rec2* withCredit(TfrmMan_Rec2* receipt) {
        // click() toggles and emits clicked as a user's click does, which setChecked() would not.
        // It relies on the box starting unchecked: on a checked one it would take the mark away.
        if (receipt)
            receipt->chxCreditoCliente->click();
        // A null receipt passes through unchanged, so the caller still gets the result of the
        // button that failed to open one.
        return receipt;
    }

    // Builds a new list on each call and opens nothing itself. A window that must be reached
    // through others has the whole path in its opener.
    QList<TypedWindow> windows() {
        QList<TypedWindow> list;
        // One box list serves two entries, since the payment and the collection both end in a
        // TfrmMan_Rec2. Its txtCredito is the reason both openers go through withCredit().
        const QList<TypedBox> receipt{{"txtMonto", BoxRule::Amount},
                                      {"txtMontoDescuento", BoxRule::Amount},
                                      {"txtCredito", BoxRule::Amount}};
        list << TypedWindow{"frmMan_Rec2", [this]() -> QWidget* { return newReceipt(); }, receipt};
        // The receipt of a collection of invoice 80, and the discount on it.
        list << TypedWindow{"frmGen_CRec",
                            [this]() -> QWidget* {
                                CollectionChoice* choice =
                                    p->CuentasporCobrar1Click()->cmdPagoClick();
                                if (!choice || !choice->list().locate("ID_FAC", 80))
                                    throw std::runtime_error("no invoice to collect");
                                // The amount goes straight into the dataset, before the accept
                                // button is clicked. 100 is below the 1160 owed, so this is a
                                // partial collection.
                                choice->CXC_ABN().setValue("MNT_ABN", Money::parse("100"));
                                return withCredit(choice->cmdAceptarClick());
                            },
                            receipt};
        list << TypedWindow{"frmMan_RPD2",
                            [this]() -> QWidget* {
                                TfrmGen_RPD* generator = p->DecuentosCuentasporCobrar1Click();
                                if (!generator || !generator->DAT_FAC().locate("ID_FAC", 80))
                                    throw std::runtime_error("no invoice to discount");
                                // This sum is what the discount window is opened with, so its
                                // txtMonto is listed with the rule Shown, unlike the Amount boxes
                                // elsewhere.
                                generator->CXC_ABN().setValue("MNT_ABN", Money::parse("100"));
                                return generator->cmdAceptarClick();
                            },
                            {{"txtMonto", BoxRule::Shown}}};
        // Their "&Aceptar" opens the receipt or the discount with what the box
        // holds, which the boxes there are checked for.
        list << TypedWindow{
            "frmMan_CXC1",
            [this]() -> QWidget* { return p->CuentasporCobrar1Click()->cmdPagoClick(); },
            {{"txtMonto", BoxRule::Amount}},
            {}};
        list << TypedWindow{"frmGen_RPD",
                            [this]() -> QWidget* { return p->DecuentosCuentasporCobrar1Click(); },
                            {{"txtMonto", BoxRule::Amount}},
                            {}};
        list << TypedWindow{
            "frmMan_BIC2",
            [this]() -> QWidget* { return p->BalancesIniciales1Click()->cmdAgregarClick(); },
            {{"txtValor", BoxRule::Amount}}};
        list << TypedWindow{"frmMan_DVC2",
                            [this]() -> QWidget* { return p->ListadoDVC1Click(); },
                            {{"txtMonto", BoxRule::Amount}, {"txtComision", BoxRule::Amount}}};
        // The credit limit box lies inside the tab widget pctClientes, so its name is given as a
        // path with the container before the slash.
        list << TypedWindow{"frmMan_CLT2",
                            [this]() -> QWidget* { return p->Clientes1Click()->cmdAgregarClick(); },
                            {{"pctClientes/txtLimitedeCredito", BoxRule::Amount}}};
        // The code box is listed with the text MAS and the key 5, the IDN_ATR and ID_ATR of the
        // article from SetUp(), and with COD_ATR as the dataset field that goes with it.
        list << TypedWindow{
            "frmMan_PCLT2",
            [this]() -> QWidget* {
                // The product dialog is opened from a customer editor, so that editor has to be
                // open before its add button can be clicked.
                auto* customer =
                    openOnce<TfrmMan_CLT2>([this] { p->Clientes1Click()->cmdAgregarClick(); });
                return customer->cmdAnadirClick();
            },
            {{"txtPrecio", BoxRule::Amount},
             {"txtCodigo", BoxRule::Code, "MAS",
              FieldOf<TfrmMan_PCLT2>([](TfrmMan_PCLT2& w) -> data::Dataset& { return w.dataset(); },
                                     "COD_ATR"),
              5}}};
        return list;
    }
};

// Guards the list itself: a window with boxes that is missing from windows() would otherwise go
// untested without any failure.
TEST_F(ReceivablesTypedBoxes, EveryWindowOfTheMenusWithBoxesIsListed) {
    ExpectMenuWindowsListed(*p, NotWindows, windows());
}

TEST_F(ReceivablesTypedBoxes, EveryBoxStoresWhatIsTypedOrRefusesItWithAWord) {
    // gtest makes a new fixture for each test, so the openers here start from freshly seeded rows.
    CheckTypedBoxes(windows());
}

} // namespace
