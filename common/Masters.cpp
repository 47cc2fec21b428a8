/*
 * Builds the list, edit form and number search of a small master table entirely from its
 * MasterTable description. MasterLists::open makes or hands back a MasterList over a dataset its
 * caller supplies; the list, its editor and its search all work on that dataset's current row.
 * MasterEdit binds one box to each field and fills in the hooks of the EditWindow save, while
 * deletion goes through DeleteCurrentDocument. The windows keep references to the main window, the
 * twins and the MasterTable, so these must outlive them.
 */
#include "common/Masters.h"

#include "common/DocumentDelete.h"
#include "common/MainForm.h"
#include "common/SIS_SMOD.h"
#include "data/Connection.h"
#include "data/Dataset.h"
#include "data/Transaction.h"
#include "ui/Dialogs.h"

#include <QRegularExpressionValidator>
#include <algorithm>

using namespace tallora;
using Kind = MasterField::Kind;

namespace {

// The key column comes first, then the fields in their declared order. A field with a gridField
// shows that lookup field instead of its own column, so the grid can show a text where the row
// stores a key.
QList<data::GridColumn> ColumnsOf(const MasterTable& master) {
    QList<data::GridColumn> columns{{master.key, QStringLiteral("ID#"), 50}};
    for (const MasterField& f : master.fields) {
        if (f.gridWidth == 0)
            continue;
        // The edit form's label serves as the caption without its final colon: "Nombre:" becomes
        // "Nombre".
        QString caption = f.label;
        if (caption.endsWith(QLatin1Char(':')))
            caption.chop(1);
        columns.append(
            {f.gridField.isEmpty() ? f.column : f.gridField, caption, f.gridWidth,
             f.kind == Kind::Weight ? data::DisplayFormat::Money : data::DisplayFormat::Plain});
    }
    return columns;
}

} // namespace

MasterList::MasterList(TfrmMen& main, const MasterTwins& twins, const MasterTable& master,
                       data::Dataset& dataset, QWidget* parent)
    : ListWindow(master.listCaption, dataset, ColumnsOf(master), parent), main_(main),
      twins_(twins), master_(master) {
    setObjectName(QStringLiteral("frmMan_") + master.objectSuffix);
    // Wide enough to show every column.
    int width = 50 + 40;
    for (const MasterField& f : master.fields)
        width += f.gridWidth;
    setClientSize(std::max(620, width), 360);
    cmdAgregar = addButton(QStringLiteral("&Agregar"), [this] { cmdAgregarClick(); });
    cmdEditar = addButton(QStringLiteral("&Editar"), [this] { cmdEditarClick(); });
    cmdEliminar = addButton(QStringLiteral("E&liminar"), [this] { cmdEliminarClick(); });
    addPopupItem(QStringLiteral("Buscar"), [this] { BuscarClick(); });
    useBottomButtonsRule();
}

EditWindow* MasterList::cmdAgregarClick() {
    return editNewRow(
        master_.editCaption + QStringLiteral(" - Creacion"),
        [this](data::Dataset& ds) {
            // Set before newRow runs, so the master's own first values are applied on top of it.
            ds.setValue("IDC_DOC", 0);
            if (master_.newRow)
                master_.newRow(ds);
        },
        [this]() { return makeEditor(); });
}

// Called once the row is already in insert or edit state, so either kind of editor binds to the
// row being changed.
EditWindow* MasterList::makeEditor() {
    if (master_.editor)
        return master_.editor(main_, twins_, master_, dataset());
    return new MasterEdit(main_, twins_, master_, dataset());
}

EditWindow* MasterList::cmdEditarClick() {
    data::Dataset& ds = dataset();
    if (ds.isEmpty()) {
        ui::info(QStringLiteral("No hay ") + master_.plural + QStringLiteral(" para EDITAR"), this);
        return nullptr;
    }
    return editCurrentRow(master_.editCaption + QStringLiteral(" - Edicion"),
                          [this]() { return makeEditor(); });
}

// The key and the naming texts are read once, up front, and the key is captured by value: the
// reference check and the twin's removal then work on the row the question named. An empty list
// reads no field; its key stays 0 and the first refusal answers.
void MasterList::cmdEliminarClick() {
    data::Dataset& ds = dataset();
    const bool empty = ds.isEmpty();
    const int id = empty ? 0 : ds.field(master_.key).asInt();
    // With two question columns holding 12 and Caja, the line under the question reads "12 -
    // Caja".
    QStringList named;
    if (!empty)
        for (const QString& column : master_.questionColumns.isEmpty()
                                         ? QStringList{master_.nameColumn}
                                         : master_.questionColumns)
            named << ds.field(column).asString();
    // The twin goes with the row, as the save made it.
    DeleteCurrentDocument(
        *this,
        {.refusals = {{[&] { return empty; },
                       QStringLiteral("No hay ") + master_.plural +
                           QStringLiteral(" para ELIMINAR"),
                       DocumentDelete::Shown::AsInformation}},
         .master = DocumentDelete::Master{master_.table, master_.key, id,
                                          [this, id](data::Connection& db) {
                                              return ReferenceTo(db, master_.table, master_.key,
                                                                 master_.references,
                                                                 master_.referencedMessage, id);
                                          }},
         .question =
             master_.deleteQuestion + QStringLiteral("\r\n") + named.join(QStringLiteral(" - ")),
         .removals = [this, id](data::Connection& c) { twins_.remove(c, master_, id); }});
}

void MasterList::BuscarClick() {
    openChild(new MasterSearch(master_, dataset()));
}

MasterEdit::MasterEdit(TfrmMen& main, const MasterTwins& twins, const MasterTable& master,
                       data::Dataset& dataset, QWidget* parent)
    : EditWindow(dataset, master.key, parent), main_(main), twins_(twins), master_(master) {
    setObjectName(QStringLiteral("frmMan_") + master.objectSuffix + QStringLiteral("2"));
    setWindowTitle(master.editCaption);
    // Each field adds 30 to the height: four fields give 90 + 120 = 210.
    setFixedClientSize(460, 90 + 30 * int(master.fields.size()));
    for (const MasterField& f : master.fields) {
        QWidget* box = nullptr;
        if (f.kind == Kind::Memo) {
            auto* memo = new ui::Memo;
            memo->bind(dataset, f.column);
            box = memo;
        } else if (f.kind == Kind::Lookup) {
            // Each lookup list is held by pointer, so the reference given to its combo stays valid
            // when lookups_ grows for a later field.
            auto& list = *lookups_.emplace_back(std::make_unique<data::Dataset>(connection()));
            list.openTable(f.lookupTable, {.orderBy = f.lookupKey});
            auto* combo = new ui::LookupCombo;
            combo->setList(list, f.lookupKey, f.lookupText);
            combo->bind(dataset, f.column);
            box = combo;
        } else {
            auto* edit = new ui::LineEdit;
            edit->setUpperCase(f.capitals);
            // The same number is stored as "(555)123-4567" by Phone and as "5551234567" by
            // PhoneDigits.
            if (f.kind == Kind::Phone)
                edit->setEditMask(QStringLiteral("!\\(999\\)999\\-9999;1;_"));
            else if (f.kind == Kind::PhoneDigits)
                edit->setEditMask(QStringLiteral("!\\(999\\)999-9999;0;_"));
            else if (f.kind == Kind::Extension)
                edit->setEditMask(QStringLiteral("!9999;0;_"));
            edit->bind(dataset, f.column);
            if (f.kind == Kind::Weight)
                edit->setDisplayFormat(data::DisplayFormat::Money);
            box = edit;
        }
        box->setObjectName(f.column);
        boxes.append(box);
        fields()->addRow(f.label, box);
    }
}

MasterEdit::~MasterEdit() = default;

// Reads the dataset, not the boxes, which works because the save has already had every box accept
// its value. Stops at the first failure, so one message is shown at a time; a value of spaces
// alone counts as empty.
bool MasterEdit::checkRecord() {
    if (dataset().field(master_.nameColumn).asString().trimmed().isEmpty()) {
        ui::error(QStringLiteral("Tiene que especificar un Nombre"), this);
        return false;
    }
    for (const MasterRequired& r : master_.required)
        if (dataset().field(r.column).asString().trimmed().isEmpty()) {
            ui::error(r.message, this);
            return false;
        }
    return true;
}

void MasterEdit::mirrorCopy(int key, data::DatasetState state) {
    // The twin's key returned by the save is handed on, so that the saved row can take it without
    // being read again.
    keepTwinKey(twins_.save(connection(), master_, key, state));
}

std::optional<EditWindow::UserLogRow> MasterEdit::logRow(int key, data::DatasetState state) const {
    // Any state other than Insert counts as a modification. A text ending in "con el ID: " with
    // key 7 is logged as "con el ID: 7."
    const QString& log =
        state == data::DatasetState::Insert ? master_.createdLog : master_.modifiedLog;
    if (log.isEmpty())
        return std::nullopt;
    return UserLogRow{main_.IDU_Act, log + QString::number(key) + QStringLiteral(".")};
}

MasterSearch::MasterSearch(const MasterTable& master, data::Dataset& dataset, QWidget* parent)
    : CodeSearchWindow(master.searchCaption, master.searchLabel, dataset, master.key,
                       CodeSearchWindow::Kind::Int32, parent),
      dataset_(&dataset) {
    setObjectName(QStringLiteral("frmBus_") + master.objectSuffix);
    // 1 to 999999999.
    txtValor->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[1-9][0-9]{0,8}")), txtValor));
}

void MasterSearch::cmdBuscarClick() {
    // The base search does nothing during an edit unless given a message, so the refusal is shown
    // here before it is reached.
    if (dataset_ && dataset_->isEditing()) {
        ui::info(QStringLiteral("En este momento no se puede realizar la Busqueda"), this);
        return;
    }
    CodeSearchWindow::cmdBuscarClick();
}

MasterLists::MasterLists(TfrmMen& main, const MasterTwins& twins) : main_(main), twins_(twins) {}

MasterLists::~MasterLists() = default;

// Lists are told apart by the address of their MasterTable, so a copy of the same table would open
// a second list. A list already open is returned without asking for the rights again, since its
// actions check them themselves. The QPointer turns null when the list is destroyed, and the next
// call then builds a new one; a refusal also leaves a null entry, with the same effect.
MasterList* MasterLists::open(const MasterTable& master, data::Dataset& dataset,
                              const std::function<bool()>& allowed, QAction* item) {
    QPointer<MasterList>& list = lists_[&master];
    if (list)
        return list;
    if (!allowed())
        return nullptr;
    list = new MasterList(main_, twins_, master, dataset);
    list->requireRights(allowed);
    list->setOpenedBy(item);
    main_.showChild(list);
    return list;
}
