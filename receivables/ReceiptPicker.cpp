/*
 * Turns the row picked in a list into a new receipt on the shared DAT_REC and hands it to an
 * editor. The derived picker's fill supplies the values and returns the most the receipt may take,
 * which becomes the editor's limit. GEN_REC links the two ways out: closeEvent reads it to tell a
 * finished choice from a cancelled one.
 */
#include "receivables/ReceiptPicker.h"

#include "receivables/CPC_MEN.h"
#include "receivables/CPC_MREC2.h"
#include "receivables/DAT_CPC.h"
#include "ui/Dialogs.h"

#include <QCloseEvent>
#include <QDate>

namespace tallora::receivables {

using namespace tallora;
using data::Money;

ReceiptPicker::ReceiptPicker(TfrmMen_CPC& main, const QString& objectName, const QString& caption,
                             const QString& emptyMessage, const QString& sql,
                             const QList<data::GridColumn>& columns, const QString& gridName,
                             QWidget* parent)
    : ListChoice(main.connection(),
                 {.objectName = objectName,
                  .caption = caption,
                  .sql = sql,
                  .columns = columns,
                  .gridName = gridName,
                  .cancelButton = false},
                 parent),
      main_(main), emptyMessage_(emptyMessage) {}

TfrmMan_Rec2* ReceiptPicker::cmdSeleccionarClick() {
    if (list().isEmpty()) {
        ui::error(emptyMessage_, this);
        return nullptr;
    }
    data::Dataset& rec = *main_.data().DAT_REC;
    const Money rest = fill(rec);
    auto* editor = new TfrmMan_Rec2(main_, rest);
    editor->requireRights([&main = main_] { return main.mayDo(ReceivablesMenu::Entradas); });
    editor->setOpenedBy(main_.RecibodeIngreso1);
    // Must be set before close(), which runs closeEvent at once and would otherwise bring the
    // chooser back.
    GEN_REC = true;
    close();
    main_.showChild(editor);
    return editor;
}

void ReceiptPicker::closeEvent(QCloseEvent* event) {
    ListChoice::closeEvent(event);
    if (event->isAccepted() && !GEN_REC)
        main_.RecibodeIngreso1Click();
}

void ReceiptPicker::StartReceipt(data::Dataset& rec, int kind, int doc) {
    rec.append();
    rec.setValue("TIP_REC", kind);
    rec.setValue("COD_DOC", doc);
    rec.setValue("FCH_REC", QDate::currentDate());
    // Zero in COD_DRO is what makes PostIncomeReceiptEntry build a new entry rather than rewrite
    // one, and zero in PCCLT_REC means no customer credit is used.
    for (const char* zero : {"PEFE_REC", "PCHQ_REC", "PTAR_REC", "PACH_REC", "PCCLT_REC",
                             "COD_TIMP", "SIS_REC", "COD_EDM", "COD_DRO", "IDC_DOC"})
        rec.setValue(QString::fromLatin1(zero), 0);
    rec.setValue("CCLT_REC", Money());
    rec.setValue("MNT_RPD", Money());
}

} // namespace tallora::receivables
