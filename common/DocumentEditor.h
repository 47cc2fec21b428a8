#pragma once
// DocumentEditor: the editor of a document with lines (journal entries,
// messages, invoices, payments, notes, payroll runs...). Every such window
// derives from it and fills in only its controls, its checks, its postings and
// its texts; the lifecycle is here, once:
//
//  open    The caller puts the header dataset in insert (new document) or edit
//          state (stored one) and creates the editor. The editor declares its
//          line sets (addLineSet) and calls openDocument(): each line set is a
//          DocumentLines working set under one temporary key, shown in its
//          dataset, a stored document's lines copied there first.
//  lines   startNewLine / startLineEdit / removeLine / showLineDialog change
//          only the working sets; totales() is called after each change.
//  save    "&Aceptar": checkDocument() (shows its own messages), then
//          routeSave() (a payment dialog may take the save over), then one
//          transaction: the masters the header and lines name locked (a
//          customer, article... deleted meanwhile refuses the save, see
//          common/NamedMasters.h), beforeHeaderPost(), the header's post (the dataset
//          sets and checks the change stamp, so a document another user saved
//          meanwhile is refused and nothing is written), each line set moved
//          under the document's key, postEntries() (journal entries, ledgers),
//          mirrorCopy(); commit; afterSave(); the window closes.
//          A failure anywhere rolls all of it back: the header dataset is back
//          in its state with what was typed, the lines still in their working
//          sets, so the user can correct and accept again, or cancel. A
//          deadlock or lock wait timeout with another program's save is not
//          shown: the transaction runs again from beforeHeaderPost() (see
//          Transaction::retrying), so the hooks must be safe to run twice.
//  close   "&Cancelar" or closing in any way: an open line dialog goes, an
//          unsaved header is cancelled, the working sets are deleted. The
//          stored document and its twin are exactly as they were.
//
//   class TfrmMan_DRO2 : public DocumentEditor {
//       TfrmMan_DRO2(...) : DocumentEditor(*data.DAT_DRO, "ID_DRO") {
//           ... controls ...
//           addLineSet(*data.DRO_CTA, "DRO_CTA", "COD_DRO");
//           openDocument();
//       }
//       bool checkDocument() override;                 // lock, lines, balance, detail
//       void mirrorCopy(int id, DatasetState state) override {
//           MirrorSave(connection(), JournalEntryMirror, id, state);   // posting/DocumentMirror.h
//       }
//   };

#include "common/DocumentLines.h"
#include "common/LineButtons.h"
#include "common/MaintenanceWindows.h"

#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>
#include <functional>
#include <memory>
#include <vector>

class DocumentEditor : public EditWindow {
    Q_OBJECT
public:
    // `header` is the document's dataset, `keyColumn` its key.
    DocumentEditor(tallora::data::Dataset& header, QString keyColumn, QWidget* parent = nullptr);
    ~DocumentEditor() override;

    void cmdAceptarClick() final;
    // Whether the document was saved by this editor.
    bool saved() const { return saved_; }
    // The key of the lines while the editor is open (the forms' DTA_COD).
    int temporaryKey() const;

protected:
    // Declares a line set: rows of `table` whose `keyColumn` is the document's
    // key, shown in `lines`. Before openDocument().
    void addLineSet(tallora::data::Dataset& lines, const QString& table, const QString& keyColumn);
    // Starts the working sets for the header's row (stored when the header is
    // in edit state, new otherwise) and filters each line dataset to its set.
    void openDocument();
    DocumentLines& lineSet(int index = 0) const { return *lineSets_.at(size_t(index)).lines; }

    // A new line in `lines`, already carrying the working key.
    void startNewLine(tallora::data::Dataset& lines);
    // Puts the current line in edit state; false, after `emptyMessage`, when
    // there is none.
    bool startLineEdit(tallora::data::Dataset& lines, const QString& emptyMessage);
    // Removes the current line from the working set, after `question` when one
    // is given; false when there was none (after `emptyMessage`) or the answer was No.
    bool removeLine(tallora::data::Dataset& lines, const QString& emptyMessage,
                    const QString& question = {});
    // Shows a line dialog editing `lines` over this editor: the editor waits
    // disabled, a line left unposted is cancelled when the dialog closes, and
    // the totals are worked out again.
    void showLineDialog(tallora::ui::ChildWindow* dialog, tallora::data::Dataset& lines);

    // The "Añadir", "Remover" and "Modificar" buttons (cmdAnadir, cmdRemover,
    // cmdModificar) stacked in `column` at the right of `lines` in `row`, each
    // running its handler; F5, F6 and F7 on each of `grids` click them while
    // enabled, and Ctrl+Tab runs `leave` when one is given
    // (common/LineButtons.h). A window's own line buttons (LineButton) go in
    // the column after them, before its stretch.
    using LineButtons = ::LineButtons;
    LineButtons addLineButtons(QWidget* lines, const QList<QWidget*>& grids,
                               std::function<void()> add, std::function<void()> remove,
                               std::function<void()> modify, std::function<void()> leave = {});
    static QToolButton* LineButton(const char* name, const QString& caption);

    // Recomputes the totals shown (from lineSet().sumOf()).
    virtual void totales() {}
    // The checks before a save, in their order, each with its message; false stops it.
    virtual bool checkDocument() = 0;
    // Inside the save's transaction, before the header is posted.
    virtual void beforeHeaderPost(tallora::data::DatasetState state) { Q_UNUSED(state); }
    // EditWindow's hooks, in the document's save: postEntries() after the
    // lines (journal entries, ledger rows), mirrorCopy() last in the
    // transaction, afterSave() after the commit, before the window closes
    // (lists re-read, print offer).
    // Whether the window closes after a save (a document that goes on to the
    // next new one stays open and starts it in afterSave).
    virtual bool closesAfterSave() const { return true; }

    // "&Aceptar" after the checks: by default the save runs at once. A
    // document paid at once through a dialog (services/payments) opens it
    // instead; the dialog runs lockedSave() inside its own transaction and,
    // after the commit, the document calls finishSave().
    virtual void routeSave();
    // The save's unit of work as every path runs it, inside the caller's
    // transaction: the masters the header and the lines name locked
    // (LockNamedMasters, common/NamedMasters.h; a save naming one that is gone
    // is refused), then saveDocument(). A dialog that takes the save over
    // runs this.
    int lockedSave();
    // The save's unit of work, inside the caller's transaction: by default
    // beforeHeaderPost(), the header's post, saveLines(), postEntries(),
    // mirrorCopy(). Returns the document's key. A document whose save posts
    // its header itself overrides it and calls saveLines() at its point.
    virtual int saveDocument();
    // Moves each line set under `key` (`isNew`: the document was inserted by this save).
    void saveLines(int key, bool isNew);
    // After the commit: the lines re-read, afterSave(), and the window closes
    // when closesAfterSave().
    void finishSave(int id);

    void closeEvent(QCloseEvent* event) override;

private:
    struct LineSet {
        tallora::data::Dataset* dataset;
        std::unique_ptr<DocumentLines> lines;
    };

    QString keyColumn_;
    std::vector<LineSet> lineSets_;
    QPointer<tallora::ui::ChildWindow> lineDialog_;
    bool saved_ = false;
};
