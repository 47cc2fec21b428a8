// Every money box and code box of the invoicing windows, typed into as a user
// types (testing/TypedBoxes.h): stored exactly, or refused with a word.

#include "testing/TypedBoxes.h"
#include "invoicing/FCT_GNTC.h"
#include "invoicing/FCT_GNTD.h"
#include "invoicing/FCT_GNTP.h"
#include "invoicing/FCT_MCLT.h"
#include "invoicing/FCT_MCLT2.h"
#include "invoicing/FCT_MDFAC2.h"
#include "invoicing/FCT_MFAC2.h"
#include "invoicing/FCT_MFAC3.h"
#include "invoicing/FCT_MNTC2.h"
#include "invoicing/FCT_MNTD2.h"
#include "invoicing/FCT_MNTP2.h"
#include "invoicing/FCT_MPFAC2.h"
#include "invoicing/FCT_MPFAC3.h"
#include "invoicing/NoteLines.h"
#include "invoicing/tests/EditorFixture.h"
#include "ui/WindowsOnScreen.h"

#include <QMdiArea>
#include <gtest/gtest.h>

using namespace tallora;
using namespace tallora::testing;
using namespace editor_testing;

namespace {

// Menu captions written with their "&" marks, handed to the menu test as entries that stand for no
// window to be listed.
const QStringList NotWindows{QStringLiteral("&Salir"), QStringLiteral("&Cerrar Sesion"),
                             QStringLiteral("C&ambiar de Usuario")};

// Both tests work from the one table that windows() builds: each entry joins a window's name, a
// function that opens it and the rules for its boxes. The helpers above that table bring the
// program to the point where such a window can open, using the invoice, articles and fiscal
// numbers that the fixture stores.
class InvoicingTypedBoxes : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        // An invoice a debit note is made on.
        db().exec("INSERT INTO DAT_FAC (ID_FAC, FCH_FAC, COD_TIP, COD_CLT, COD_CLT2, COD_VHC, "
                  "COD_CND, IMP_FAC, TOT_FAC, EST_FAC) VALUES (70, '2026-03-01', 1, ?, ?, 5, 2, "
                  "16, 1160, 'PC')",
                  {ana, ana});
        // Fiscal numbers for debit notes (type 7).
        db().exec("INSERT INTO DAT_NCF (ID_NCF, INC_NCF, COD_TIP, CNT_NCF, MIN_NCF) VALUES "
                  "(2, 'B0300000001', 7, 2, 0)");
        // Two unused numbers that belong to the DAT_NCF row 2 above, whose CNT_NCF of 2 and first
        // number B0300000001 they match.
        db().exec("INSERT INTO NCF_CTL (ID_NCCL, COD_NCF, NCF_NCF, USD_NCF) VALUES "
                  "(20, 2, 'B0300000001', 0), (21, 2, 'B0300000002', 0)");
        login();
        ui::ShowAtSize(*p, 1280, 800);
    }

    // These wrappers bind the shared helpers to this test's main window, so that the openers below
    // need not pass it.
    template <class W> W* newest() { return Newest<W>(*p); }
    template <class W> W* must() { return Must<W>(*p); }
    template <class W> W* openOnce(const std::function<void()>& open) {
        return OpenOnce<W>(*p, open);
    }
    // Gives a function that reads COD_ATR from the window's dataset, so a code box is judged by
    // the article stored and not by the text it displays.
    template <class W> static std::function<QVariant(QWidget&)> article() {
        return FieldOf<W>([](W& w) -> data::Dataset& { return w.dataset(); }, "COD_ATR");
    }
    TfrmMan_FAC2* invoiceEditor() {
        // An invoice editor the fixture already holds is used again; openNew() runs only when
        // there is none. The invoice entry and its line entry both come through here.
        if (editor)
            return editor;
        return openNew();
    }
    TfrmMan_NTD2* debitNote() {
        // A QPointer turns null if the choice window is deleted, so the test below covers a window
        // that never opened and one already gone. Failure is thrown because gtest's ASSERT macros
        // cannot be used in a function that returns a value.
        QPointer<TfrmGen_NTD> choice = p->NotasdeDebito1Click();
        if (!choice || !choice->invoices().locate("ID_FAC", 70))
            throw std::runtime_error("no invoice for the debit note");
        return choice->cmdSeleccionarClick();
    }

    // A sale line of `document`, as its article list opens it for the bumper.
    template <class Document> TfrmMan_PFAC2* saleLine(Document* document) {
        // The cast gives null when the button opened nothing or some other window, and that is
        // reported before the pointer is used. Document is a template parameter because invoices
        // and credit notes both add their lines this way.
        auto* chooser = qobject_cast<TfrmMan_FAC3*>(document->cmdAnadirClick());
        if (!chooser)
            throw std::runtime_error("no article chooser");
        TfrmMan_PFAC3* articles = chooser->sectionClick(1);
        if (!articles || !articles->articles().locate("ID_ATR", 1))
            throw std::runtime_error("no bumper to choose");
        return articles->cmdSeleccionarClick();
    }
    // A sale line's boxes: its price, refused below 0 by "&Aceptar", and the article's code.
    template <class W> static QList<TypedBox> saleLine() {
        // Typing "BMP" in the code box must leave article 1 in COD_ATR, the same article that the
        // other saleLine picks from the list by ID_ATR.
        return {{"txtPrecio", BoxRule::Amount},
                {"txtCodigo", BoxRule::Code, "BMP", article<W>(), 1}};
    }

    // Nothing opens while the list is built: the openers are lambdas that run when a check calls
    // them. They capture this, so the list must not outlive the fixture. Each call builds a fresh
    // list.
    QList<TypedWindow> windows() {
        QList<TypedWindow> list;
        const QVariant bumper = 1;
        // The invoice and its line.
        list << TypedWindow{"frmMan_FAC2",
                            [this]() -> QWidget* { return invoiceEditor(); },
                            {{"txtDeducible", BoxRule::Amount},
                             {"txtSubTotal1", BoxRule::Shown},
                             {"txtSubTotal2", BoxRule::Shown},
                             {"txtDescuento2", BoxRule::Shown},
                             {"txtDescuento22", BoxRule::Shown},
                             {"txtITBIS2", BoxRule::Shown},
                             {"txtTotal", BoxRule::Shown}}};
        // Two overloads share a name here: saleLine(document) opens the line window, while
        // saleLine<W>() only describes its boxes.
        list << TypedWindow{"frmMan_PFAC2",
                            [this]() -> QWidget* { return saleLine(invoiceEditor()); },
                            saleLine<TfrmMan_PFAC2>()};
        // The customer.
        list << TypedWindow{"frmMan_CLT32",
                            [this]() -> QWidget* { return p->Clientes1Click()->cmdAgregarClick(); },
                            {{"pgcDatos/txtLimitedeCredito", BoxRule::Amount}}};
        // The notes and their lines.
        list << TypedWindow{
            "frmMan_NTC2",
            [this]() -> QWidget* { return p->NotasdeCredito1Click()->cmdBlancoClick(); },
            {{"txtSTOT1_NTC", BoxRule::Shown},
             {"txtSTOT2_NTC", BoxRule::Shown},
             {"txtDES2_NTC", BoxRule::Shown},
             {"txtDES22_NTC", BoxRule::Shown},
             {"txtIMP2_NTC", BoxRule::Shown},
             {"txtTOT_NTC", BoxRule::Shown}}};
        list << TypedWindow{"frmMan_NTD2",
                            [this]() -> QWidget* { return debitNote(); },
                            {{"txtSubTotal", BoxRule::Shown},
                             {"txtDescuento", BoxRule::Shown},
                             {"txtITBIS", BoxRule::Shown},
                             {"txtTotal", BoxRule::Shown}}};
        list << TypedWindow{
            "frmMan_NTP2",
            [this]() -> QWidget* { return p->NotasdePedido1Click()->cmdBlancoClick(); },
            {{"txtSubTotal", BoxRule::Shown},
             {"txtDescuento", BoxRule::Shown},
             {"txtITBIS", BoxRule::Shown},
             {"txtTotal", BoxRule::Shown}}};
        // A note's line takes its price as SignedAmount, where a sale line has Amount. The line
        // window needs its note open first, so the opener gets the note and then presses its add
        // button.
        list << TypedWindow{
            "frmMan_PNTP2",
            [this]() -> QWidget* {
                auto* note =
                    openOnce<TfrmMan_NTP2>([this] { p->NotasdePedido1Click()->cmdBlancoClick(); });
                return note->cmdAnadirClick();
            },
            {{"txtPrecio", BoxRule::SignedAmount},
             {"txtCodigo", BoxRule::Code, "BMP", article<NoteLineEditor>(), bumper}}};
        list << TypedWindow{
            "frmMan_PNTD2",
            [this]() -> QWidget* {
                // debitNote() needs invoice 70 from SetUp; its return value is dropped because
                // openOnce hands back the editor itself.
                auto* note = openOnce<TfrmMan_NTD2>([this] { debitNote(); });
                return note->cmdAnadirClick();
            },
            {{"txtPrecio", BoxRule::SignedAmount},
             {"txtCodigo", BoxRule::Code, "BMP", article<NoteLineEditor>(), bumper}}};
        // The credit note's line is the same class as the invoice's, TfrmMan_PFAC2, listed under
        // another window name, so both saleLine helpers serve it unchanged.
        list << TypedWindow{"frmMan_PNTC2",
                            [this]() -> QWidget* {
                                return saleLine(openOnce<TfrmMan_NTC2>(
                                    [this] { p->NotasdeCredito1Click()->cmdBlancoClick(); }));
                            },
                            saleLine<TfrmMan_PFAC2>()};
        return list;
    }
};

// Guards the table itself: the box test below sees only what windows() lists, so a menu window
// missing there would go unchecked.
TEST_F(InvoicingTypedBoxes, EveryWindowOfTheMenusWithBoxesIsListed) {
    ExpectMenuWindowsListed(*p, NotWindows, windows());
}

TEST_F(InvoicingTypedBoxes, EveryBoxStoresWhatIsTypedOrRefusesItWithAWord) {
    CheckTypedBoxes(windows());
}

} // namespace
