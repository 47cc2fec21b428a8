/*
 * Starts new invoices: it offers the ways to begin one, fills the new row with starting values and
 * opens the editor on it. The row lives unposted in the data module's DAT_FAC, and the windows of
 * the chain pass it on by leaving that dataset in insert state. A row must therefore be appended
 * before the editor is opened. The options window records that a way was taken before it closes
 * and the next window is shown.
 */
#include "invoicing/FCT_GFAC.h"

#include "data/ChangeStamp.h"
#include "data/Command.h"
#include "data/Connection.h"
#include "data/DataError.h"
#include "data/Dataset.h"
#include "invoicing/DAT_FCT.h"
#include "invoicing/FCT_GFAC2.h"
#include "invoicing/FCT_GFAC22.h"
#include "invoicing/FCT_GFAC3.h"
#include "invoicing/FCT_MEN.h"
#include "invoicing/FCT_MFAC4.h"
#include "invoicing/FCT_MFAC5.h"
#include "invoicing/InvoicePosting.h"
#include "invoicing/InvoiceReports.h"
#include "services/vehicles/VehicleReference.h"
#include "ui/Dialogs.h"

#include <QCloseEvent>
#include <QDate>
#include <QPointer>

namespace tallora::invoicing {

using namespace tallora;
using data::Money;

// Does not post: the caller goes on writing its own columns, such as the customer, vehicle and
// amounts, into the same insert.
void AppendInvoiceRow(data::Dataset& fac, const InvoiceStartParameters& pmt, int kind) {
    fac.append();
    fac.setValue("IDC_DOC", 0);
    fac.setValue("IDN_FAC", 0);
    fac.setValue("FCH_FAC", QDate::currentDate());
    fac.setValue("COD_TIP", kind);
    fac.setValue("COD_FAC", 0);
    fac.setValue("COD_DRO", 0);
    fac.setValue("COD_CND", 0);
    fac.setValue("COD_NCCL", 0);
    fac.setValue("TDC_FAC", pmt.TDC_PMT);
    fac.setValue("TDC2_FAC", pmt.TDC2_PMT);
    fac.setValue("DDC_FAC", Money());
    fac.setValue("EST_FAC", QStringLiteral("PR"));
    fac.setValue("COD_EDM", 0);
}

void PrepareInvoiceEditor(TfrmMen_FCT& main, TfrmMan_FAC2& editor) {
    TfrmMen_FCT* program = &main;
    editor.vehicleSearch = [program](TfrmMan_FAC2& on) {
        // The search window can outlive the editor. The guarded pointer turns null when the editor
        // is destroyed, and the callback then does nothing instead of reaching a dead window.
        QPointer<TfrmMan_FAC2> invoice(&on);
        auto* search = new TfrmMan_FAC4(*program, [invoice] {
            if (invoice)
                invoice->cbxVehiculoClick();
        });
        program->showChild(search);
        return search;
    };
    editor.reprintOptions = [program](int id) {
        auto* reprint = new TfrmMan_FAC5(*program, id, 2);
        reprint->setOpenedBy(program->Facturas1);
        program->showChild(reprint);
    };
    QPointer<TfrmMan_FAC2> window(&editor);
    editor.printInvoice = [program, window](int id) {
        PrintInvoice(*program, id, InvoiceFiscalType::FromSeries, window);
    };
}

// The lines go in before the billed-party rule, and the totals come last so that they cover both.
TfrmMan_FAC2* OpenStartedInvoice(TfrmMen_FCT& main, const QString& caption,
                                 const StartingLines& lines) {
    auto* editor = new TfrmMan_FAC2(main);
    PrepareInvoiceEditor(main, *editor);
    editor->setWindowTitle(caption);
    editor->requireRights([&main] { return main.mayDo(InvoicingMenu::Generar); });
    editor->setOpenedBy(main.Facturas1);
    main.showChild(editor);
    // Tests for no list at all, not for an empty one: an order without lines still goes through
    // the billed-party rule below.
    if (!lines) {
        editor->totales();
        return editor;
    }
    for (const InvoiceLine& line : *lines)
        editor->addLine(line);
    // False means the editor has closed itself, so it must not be touched from here on.
    if (!editor->cbxFacturadoaClick())
        return nullptr;
    editor->totales();
    return editor;
}

void AppendBlankInvoice(data::Dataset& fac, const InvoiceStartParameters& pmt, int user) {
    AppendInvoiceRow(fac, pmt, 1);
    fac.setValue("COD_ORD", 0);
    fac.setValue("COD_CLT", 0);
    fac.setValue("COD_VHC", 0);
    fac.setValue("COD_CLT2", 0);
    fac.setValue("TPA_FAC", 0);
    for (const char* zero :
         {"STOT1_FAC", "STOT2_FAC", "DES2_FAC", "DES22_FAC", "IMP2_FAC", "TOT_FAC"})
        fac.setValue(QString::fromLatin1(zero), Money());
    fac.setValue("DES_FAC", 0);
    fac.setValue("DES21_FAC", 0);
    // The rate applies only while ANC_PMT is 1: with IMP_PMT at 18 the invoice starts at 18, and
    // with any other ANC_PMT at 0.
    fac.setValue("IMP_FAC", pmt.ANC_PMT == 1 ? pmt.IMP_PMT : 0);
    fac.setValue("COD_MND", 0);
    fac.setValue("NOT_FAC", QString());
    fac.setValue("COD_USR1", user);
    fac.setValue("COD_USR2", 0);
}

TfrmGen_FAC::TfrmGen_FAC(TfrmMen_FCT& main, QWidget* parent)
    : OptionsWindow({.objectName = QStringLiteral("frmGen_FAC"),
                     .caption = QStringLiteral("Generacion - Opciones"),
                     .size = {300, 150},
                     .question = QStringLiteral("Como desea generar la Facturas?")},
                    parent),
      main_(main) {
    cmdOrden = addOption(QStringLiteral("En Base a una &Orden de Trabajo"), "cmdOrden",
                         [this] { cmdOrdenClick(); });
    cmdDeducible = addOption(QStringLiteral("En Base a un &Deducible"), "cmdDeducible",
                             [this] { cmdDeducibleClick(); });
    cmdBlanco = addOption(QStringLiteral("En &Blanco"), "cmdBlanco", [this] { cmdBlancoClick(); });
}

// GEN_FAC is set before close() so that whoever handles the closing can tell a chosen way from an
// abandoned window. main_ is still used after close(), so closing must not destroy this object at
// once.
TfrmGen_FAC2* TfrmGen_FAC::cmdOrdenClick() {
    GEN_FAC = true;
    close();
    auto* choice = new TfrmGen_FAC2(main_);
    choice->setOpenedBy(main_.Facturas1);
    main_.showChild(choice);
    return choice;
}

TfrmGen_FAC22* TfrmGen_FAC::cmdDeducibleClick() {
    GEN_FAC = true;
    close();
    auto* choice = new TfrmGen_FAC22(main_);
    choice->setOpenedBy(main_.Facturas1);
    main_.showChild(choice);
    return choice;
}

TfrmGen_FAC3* TfrmGen_FAC::cmdBlancoClick() {
    if (main_.userGroup() >= 3) {
        ui::error(QStringLiteral("No tiene los privilegios necesarios para realizar esta accion"),
                  this);
        return nullptr;
    }
    // Comes before GEN_FAC and close(): if reading the parameters or appending throws, the options
    // stay open with no way recorded. The row is left in insert for the owner step.
    AppendBlankInvoice(*main_.data().DAT_FAC, InvoiceStartParameters::read(main_.connection()),
                       main_.userId());
    GEN_FAC = true;
    close();
    auto* owner = new TfrmGen_FAC3(main_);
    owner->setOpenedBy(main_.Facturas1);
    main_.showChild(owner);
    return owner;
}

} // namespace tallora::invoicing
