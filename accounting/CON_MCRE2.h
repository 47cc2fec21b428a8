#pragma once
// TfrmMan_CRE2: one accounting close ("Cierre Contable"). "&Regenerar" works
// out the closing lines of the period from the day after the previous close
// (or the first journal entry) to the close's date: every income, cost and
// expense account brought to zero, the difference on the result account
// (DAT_PMT.RDP_CTC). "&Aceptar" saves the close with its closing entry (a
// system entry tagged "[CRE][<date>]") and their mirror copies in one
// transaction.

#include "common/DocumentEditor.h"
#include "posting/InterDatCom.h"
#include "posting/JournalEntry.h"
#include "services/books/BalanceEngine.h"

#include <optional>

#include <QCheckBox>
#include <QPushButton>

namespace tallora::accounting {

class TfrmMen_Con;

// The close as the mirror copy sees it: DAT_CRE keyed by ID_CRE, its entry
// COD_DRO turned into the entry's twin.
inline const DocumentMirror AccountingCloseMirror{
    QStringLiteral("DAT_CRE"),
    QStringLiteral("ID_CRE"),
    {{QStringLiteral("COD_DRO"), QStringLiteral("DAT_DRO"), QString(), QStringLiteral("ID_DRO")}},
    {},
};

class TfrmMan_CRE2 : public DocumentEditor {
    Q_OBJECT
public:
    explicit TfrmMan_CRE2(TfrmMen_Con& main, QWidget* parent = nullptr);

    tallora::ui::LineEdit* txtCodigo;
    tallora::ui::DateEdit* dtpFecha;
    QCheckBox* chkBloquear;
    tallora::ui::Memo* memNotas;
    QPushButton* cmdRegenerar;

    // Builds the closing lines; false (after an information message) when the
    // period holds no journal entry.
    bool cmdRegenerarClick();
    int RGN_Est = 0;
    QString CCondicion;
    // The closing lines as "&Regenerar" left them.
    const std::vector<JournalEntry::Line>& closingLines() const { return lines_; }

protected:
    bool checkDocument() override;
    void beforeHeaderPost(tallora::data::DatasetState state) override;
    void mirrorCopy(int id, tallora::data::DatasetState state) override;
    void afterSave(int id) override;

private:
    // The first day of the period that closes on `end`.
    std::optional<QDate> periodStart(const QDate& end) const;
    bool dateChanged() const;

    TfrmMen_Con& main_;
    std::vector<JournalEntry::Line> lines_;
    QDate storedDate_; // the stored close's date (none for a new one)
    int ownId_ = 0;
    // The closes of this book (CCondicion's test on DAT_CRE.IDC_DOC): the
    // other book's closes copied here close nothing of this one.
    QString ownCloses_;
};

} // namespace tallora::accounting
