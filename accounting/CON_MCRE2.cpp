/*
 * Edits one close and turns a period's account balances into the lines of its closing entry. The
 * lines are built by cmdRegenerarClick, either from the button or from checkDocument when a new or
 * re-dated close has none; they wait in lines_, with RGN_Est at 1, until beforeHeaderPost writes
 * them to the journal. That step comes before the close's own row is posted, because the row has
 * to carry the entry's number in COD_DRO. The mirror copies follow, entry before close, and the
 * journal dataset is reloaded last.
 */
#include "accounting/CON_MCRE2.h"

#include "accounting/CON_MEN.h"
#include "accounting/DAT_CON.h"
#include "common/ParameterRow.h"
#include "data/Command.h"
#include "posting/JournalMirror.h"
#include "posting/JournalTags.h"
#include "ui/Dialogs.h"

#include <QFormLayout>
#include <QHBoxLayout>

namespace tallora::accounting {

using namespace tallora;

TfrmMan_CRE2::TfrmMan_CRE2(TfrmMen_Con& main, QWidget* parent)
    : DocumentEditor(*main.data().DAT_CRE, QStringLiteral("ID_CRE"), parent), main_(main) {
    setObjectName(QStringLiteral("frmMan_CRE2"));
    setWindowTitle(QStringLiteral("Cierre Contable"));
    setFixedClientSize(420, 250);
    data::Dataset& cre = dataset();
    // The stored date and number are taken before any control is bound, so dateChanged can later
    // compare the edited date with the original one. For a new close ownId_ stays 0.
    if (cre.state() == data::DatasetState::Edit) {
        storedDate_ = cre.field("FCH_CRE").asDate();
        ownId_ = cre.field("ID_CRE").asInt();
    }

    txtCodigo = new ui::LineEdit;
    txtCodigo->setObjectName(QStringLiteral("txtCodigo"));
    txtCodigo->bind(cre, QStringLiteral("ID_CRE"));
    txtCodigo->setReadOnly(true);
    dtpFecha = new ui::DateEdit;
    dtpFecha->setObjectName(QStringLiteral("dtpFecha"));
    dtpFecha->bind(cre, QStringLiteral("FCH_CRE"));
    // Not bound to the dataset, unlike the other inputs: the box is read from BLQ_CRE here and
    // written back in beforeHeaderPost.
    chkBloquear = new QCheckBox(QStringLiteral("Bloquear Cierre"));
    chkBloquear->setChecked(cre.field("BLQ_CRE").asInt() == 1);
    memNotas = new ui::Memo;
    memNotas->setObjectName(QStringLiteral("memNotas"));
    memNotas->bind(cre, QStringLiteral("NTS_CRE"));
    cmdRegenerar = new QPushButton(QStringLiteral("&Regenerar"));

    fields()->addRow(QStringLiteral("Codigo:"), txtCodigo);
    fields()->addRow(QStringLiteral("Fecha:"), dtpFecha);
    fields()->addRow(QString(), chkBloquear);
    fields()->addRow(QStringLiteral("Notas:"), memNotas);
    fields()->addRow(QString(), cmdRegenerar);
    connect(cmdRegenerar, &QPushButton::clicked, this, [this] { cmdRegenerarClick(); });

    // The entries a close counts: every one in book 1, its own book's otherwise.
    const int book = ParameterRow(main.connection()).book();
    CCondicion = Consolidation::forBook(book, false).condition();
    ownCloses_ = Consolidation::forBook(book, false).condition(QStringLiteral("DAT_CRE.IDC_DOC"));
    openDocument();
}

std::optional<QDate> TfrmMan_CRE2::periodStart(const QDate& end) const {
    data::Connection& db = main_.connection();
    // The nearest earlier close of this book sets the start: one dated 2023-12-31 makes the period
    // begin on 2024-01-01. The close being edited is left out by ownId_, as its stored row may
    // carry an earlier date than the one now chosen. ownCloses_ is SQL text put in through %1,
    // while the values travel as parameters.
    const QVariant previous =
        db.scalar(QStringLiteral("SELECT MAX(FCH_CRE) FROM DAT_CRE WHERE FCH_CRE<? AND ID_CRE<>? "
                                 "AND %1")
                      .arg(ownCloses_),
                  {end, ownId_});
    if (previous.isValid() && !previous.isNull())
        return previous.toDate().addDays(1);
    // With no earlier close the period reaches back to the first journal entry; an empty journal
    // gives no start at all.
    const QVariant first = db.scalar(QStringLiteral("SELECT MIN(FCH_DRO) FROM DAT_DRO"));
    if (first.isValid() && !first.isNull())
        return first.toDate();
    return std::nullopt;
}

bool TfrmMan_CRE2::dateChanged() const {
    // A new close counts as changed, so checkDocument puts it through the same tests as a close
    // whose date was moved.
    return dataset().state() == data::DatasetState::Insert ||
           dataset().field("FCH_CRE").asDate() != storedDate_;
}

bool TfrmMan_CRE2::cmdRegenerarClick() {
    data::Connection& db = main_.connection();
    const QDate end = dataset().field("FCH_CRE").asDate();
    const int entry = dataset().field("COD_DRO").asInt();
    const std::optional<QDate> start = end.isValid() ? periodStart(end) : std::nullopt;
    // The order matters: start may be dereferenced only after the first test. A start after the
    // end can come only from the first-entry case, for example a first entry on 2024-03-01 and a
    // close dated 2024-02-15, since an earlier close is dated before the end and its next day is
    // at most the end.
    if (!start || *start > end || PeriodEntryCount(db, *start, end, CCondicion, entry) == 0) {
        lines_.clear();
        RGN_Est = 0;
        ui::info(QStringLiteral("No hay Entradas de Diario en el periodo de este Cierre Contable"),
                 this);
        return false;
    }
    const SettingAccount result = ParameterAccount("RDP_CTC", StatementAccounts::read(db).result);
    if (result.id == 0) {
        ui::error(UnsetAccount(result.setting).message(), this);
        return false;
    }
    // Each income account (class 6) is debited its balance, each cost and
    // expense account (classes 4 and 5) credited its own; a negative balance
    // goes to the other side. Whatever the chart, the result line is what
    // the closing lines leave, so the entry balances.
    std::vector<JournalEntry::Line> closing;
    data::Money debits, credits;
    for (int accountClass : {6, 4, 5}) {
        for (const AccountBalance& b :
             PeriodBalances(db, *start, end, CCondicion, entry, {accountClass})) {
            const data::Money plus = b.balance.isNegative() ? data::Money() : b.balance;
            const data::Money minus = b.balance.isNegative() ? -b.balance : data::Money();
            JournalEntry::Line line{b.account, {}, {}};
            if (accountClass == 6) {
                line.debit = plus;
                line.credit = minus;
            } else {
                line.credit = plus;
                line.debit = minus;
            }
            debits += line.debit;
            credits += line.credit;
            closing.push_back(line);
        }
    }
    // Income of 1000 and expenses of 600 give debits of 1000 and credits of 600; the difference of
    // 400 is credited to the result account as a profit. Income of 500 against expenses of 800
    // gives -300, so the result account is debited 300.
    const data::Money difference = debits - credits;
    lines_.clear();
    if (difference > data::Money())
        lines_.push_back({result.id, {}, difference});
    else
        lines_.push_back({result.id, -difference, {}});
    // The result line stays first in the entry and the account lines follow in class order 6, 4,
    // 5.
    lines_.insert(lines_.end(), closing.begin(), closing.end());
    RGN_Est = 1;
    return true;
}

bool TfrmMan_CRE2::checkDocument() {
    const QDate date = dataset().field("FCH_CRE").asDate();
    if (!date.isValid()) {
        ui::error(QStringLiteral("Tiene que especificar la Fecha"), this);
        return false;
    }
    // An edit that keeps the stored date skips both tests, so notes or lock can be changed even
    // when later closes exist. For a new date the comparison includes the day itself: after a
    // close on 2023-12-31 the first date accepted is 2024-01-01.
    if (dateChanged()) {
        // A book's closes follow one another: a period is never closed twice.
        const int later = main_.connection()
                              .scalar(QStringLiteral("SELECT COUNT(*) FROM DAT_CRE WHERE "
                                                     "FCH_CRE>=? AND ID_CRE<>? AND %1")
                                          .arg(ownCloses_),
                                      {date, ownId_})
                              .toInt();
        if (later > 0) {
            ui::error(
                QStringLiteral("Ya existe un Cierre Contable en esta Fecha o despues de ella"),
                this);
            return false;
        }
        // A close without its lines would close nothing.
        if (RGN_Est == 0 && !cmdRegenerarClick())
            return false;
    }
    return true;
}

void TfrmMan_CRE2::beforeHeaderPost(data::DatasetState state) {
    data::Dataset& cre = dataset();
    data::Connection& db = main_.connection();
    const QDate date = cre.field("FCH_CRE").asDate();
    const QString day = date.toString(QStringLiteral("yyyy-MM-dd"));
    const QString ref = JournalTag::AccountingClose(day);
    const QString detail = QStringLiteral("Cierre Contable de Año al: ") + day;
    cre.setValue(QStringLiteral("BLQ_CRE"), chkBloquear->isChecked() ? 1 : 0);
    const int entry = cre.field("COD_DRO").asInt();
    // There are three ways to save the entry. A new close, or one with COD_DRO 0, posts a fresh
    // entry and keeps its number in the row about to be posted. A stored close with regenerated
    // lines replaces its entry, whose number is passed in, so COD_DRO needs no new value.
    // Otherwise the lines stay as they are and only the entry's reference, date and detail follow
    // the close.
    if (state == data::DatasetState::Insert || entry == 0) {
        JournalEntry e(ref, date, detail);
        for (const JournalEntry::Line& l : lines_)
            e.add(l.account, l.debit, l.credit);
        cre.setValue(QStringLiteral("COD_DRO"), e.post(db));
    } else if (RGN_Est == 1) {
        JournalEntry e = JournalEntry::replacing(entry, ref, date, detail);
        for (const JournalEntry::Line& l : lines_)
            e.add(l.account, l.debit, l.credit);
        e.post(db);
    } else {
        // The tag keeps the year-month-day it was made with.
        db.exec(
            QStringLiteral("UPDATE DAT_DRO SET REF_DRO=?, FCH_DRO=?, DTA_DRO=? WHERE (ID_DRO = ?)"),
            {ref, date, detail, entry});
    }
}

void TfrmMan_CRE2::mirrorCopy(int id, data::DatasetState state) {
    data::Connection& db = main_.connection();
    // The entry first, so that the close's twin refers to the entry's twin.
    MirrorSave(db, JournalEntryMirror, dataset().field("COD_DRO").asInt(), state);
    MirrorSave(db, AccountingCloseMirror, id, state);
}

void TfrmMan_CRE2::afterSave(int id) {
    Q_UNUSED(id);
    data::Dataset& dro = *main_.data().DAT_DRO;
    // Reloading would disturb a journal row that is being edited, so the dataset is left alone in
    // that case.
    if (!dro.isEditing())
        dro.requery();
}

} // namespace tallora::accounting
