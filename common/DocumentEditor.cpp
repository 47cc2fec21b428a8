#include "common/DocumentEditor.h"

#include "common/NamedMasters.h"
#include "data/DataError.h"
#include "data/Transaction.h"
#include "ui/Application.h"
#include "ui/Dialogs.h"
#include "ui/Geometry.h"

#include <QCloseEvent>

using namespace tallora;

DocumentEditor::DocumentEditor(data::Dataset& header, QString keyColumn, QWidget* parent)
    : EditWindow(header, parent), keyColumn_(std::move(keyColumn)) {}

DocumentEditor::~DocumentEditor() = default;

int DocumentEditor::temporaryKey() const {
    return lineSets_.empty() ? 0 : lineSets_.front().lines->temporaryKey();
}

void DocumentEditor::addLineSet(data::Dataset& lines, const QString& table,
                                const QString& keyColumn) {
    lineSets_.push_back({&lines, std::make_unique<DocumentLines>(connection(), table, keyColumn)});
}

DocumentEditor::LineButtons
DocumentEditor::addLineButtons(QWidget* lines, const QList<QWidget*>& grids,
                               std::function<void()> add, std::function<void()> remove,
                               std::function<void()> modify, std::function<void()> leave) {
    const LineButtons buttons =
        MakeLineButtons(this, lines, std::move(add), std::move(remove), std::move(modify));
    AddLineKeys(buttons, grids, std::move(leave));
    return buttons;
}

QToolButton* DocumentEditor::LineButton(const char* name, const QString& caption) {
    QToolButton* b = ::LineButton(name, caption);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return b;
}

void DocumentEditor::openDocument() {
    data::Dataset& header = dataset();
    const int stored =
        header.state() == data::DatasetState::Edit ? header.field(keyColumn_).asInt() : 0;
    std::optional<int> key;
    for (LineSet& set : lineSets_) {
        // Every line set of the document shares the first one's working key.
        key = set.lines->open(stored, key);
        set.dataset->setFilter(set.lines->filter(), set.lines->filterParams());
    }
    totales();
}

void DocumentEditor::startNewLine(data::Dataset& lines) {
    for (LineSet& set : lineSets_) {
        if (set.dataset != &lines)
            continue;
        lines.append();
        lines.setValue(set.lines->keyColumn(), set.lines->temporaryKey());
        return;
    }
    throw data::DataError(
        QStringLiteral("Las lineas de %1 no son de este documento").arg(lines.tableName()));
}

bool DocumentEditor::startLineEdit(data::Dataset& lines, const QString& emptyMessage) {
    if (lines.isEmpty()) {
        ui::error(emptyMessage, this);
        return false;
    }
    lines.edit();
    return true;
}

bool DocumentEditor::removeLine(data::Dataset& lines, const QString& emptyMessage,
                                const QString& question) {
    if (lines.isEmpty()) {
        ui::error(emptyMessage, this);
        return false;
    }
    if (!question.isEmpty() && !ui::confirm(question, this))
        return false;
    data::Transaction::retrying(lines.connection(), [&] { lines.remove(); });
    totales();
    return true;
}

void DocumentEditor::showLineDialog(ui::ChildWindow* dialog, data::Dataset& lines) {
    // Closing it cancels a line left unposted and gives the editor back.
    dialog->setOpener(this, &lines);
    connect(dialog, &ui::ChildWindow::closed, this, [this] { totales(); });
    lineDialog_ = dialog;
    showBeside(this, dialog);
    // Centred over the editor it belongs to.
    ui::moveInsideArea(dialog,
                       geometry().center() - QPoint(dialog->width() / 2, dialog->height() / 2));
}

void DocumentEditor::cmdAceptarClick() {
    data::Dataset& header = dataset();
    if (!header.isEditing() || !checkDocument())
        return;
    routeSave();
}

void DocumentEditor::routeSave() {
    // Header, lines, postings and mirror copy: one unit of work. A failure
    // undoes it and puts the header dataset back in edit with what was typed;
    // the lines stay in their sets. That is also what lets a save that met
    // another program's in a deadlock run again as it stands.
    int key = 0;
    {
        // The header's controls show it once it is saved (or back as it was
        // typed), not at each post and edit of the save.
        const ui::FieldLink::Hold hold(dataset());
        key = data::Transaction::retrying(connection(), [&] { return lockedSave(); });
    }
    finishSave(key);
}

int DocumentEditor::lockedSave() {
    // A customer, supplier, article... the document names that another user
    // deleted meanwhile refuses the save; one deleted later waits for it.
    LockNamedMasters(connection(), dataset());
    for (LineSet& set : lineSets_)
        LockNamedMastersOfRows(connection(), set.lines->table(), set.lines->keyColumn(),
                               set.lines->temporaryKey());
    return saveDocument();
}

int DocumentEditor::saveDocument() {
    data::Dataset& header = dataset();
    const data::DatasetState state = header.state();
    beforeHeaderPost(state);
    header.post();
    const int key = header.field(keyColumn_).asInt();
    saveLines(key, state == data::DatasetState::Insert);
    postEntries(key, state);
    mirrorCopy(key, state);
    return key;
}

void DocumentEditor::saveLines(int key, bool isNew) {
    // A new document's key has no stored lines to replace.
    for (LineSet& set : lineSets_)
        set.lines->save(key, isNew);
}

void DocumentEditor::finishSave(int id) {
    saved_ = true;
    // The working sets are empty now: the grids show the lines as stored
    // under the document while afterSave() asks its questions, read when a
    // grid that shows them is laid out, so a window that closes without
    // asking reads nothing.
    for (LineSet& set : lineSets_)
        set.dataset->setFilterWhenNeeded(set.lines->filter(), {id});
    afterSave(id);
    if (closesAfterSave())
        close();
}

void DocumentEditor::closeEvent(QCloseEvent* event) {
    // Runs while the window goes: a failure is shown and the window still closes.
    if (lineDialog_)
        lineDialog_->close();
    ui::runReportingErrors([this] {
        for (LineSet& set : lineSets_) {
            if (set.dataset->isEditing())
                set.dataset->cancel();
            set.lines->close();
            // Shared line datasets go back to showing stored documents only,
            // read when something shows them: not after every save.
            if (set.dataset->isOpen())
                set.dataset->setFilterWhenNeeded(StoredOnly(set.lines->keyColumn()));
        }
    });
    ui::runReportingErrors([this] {
        if (dataset().isEditing())
            dataset().cancel();
    });
    EditWindow::closeEvent(event);
}
