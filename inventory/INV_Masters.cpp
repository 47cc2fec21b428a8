/*
 * Maintains several small master tables with one set of windows, each table being described by a
 * MasterTable value. MasterList shows the rows and starts every action, MasterEdit builds its
 * boxes from the described fields, and MasterSearch looks a row up by its key. All three work on
 * the same dataset, so an insert or edit begun by the list is the one the editor posts. Saves and
 * deletions change the row and its mirrored twin inside one transaction.
 */
#include "inventory/INV_Masters.h"

#include "common/SIS_SMOD.h"
#include "data/Transaction.h"
#include "inventory/DAT_INV.h"
#include "inventory/INV_MEN.h"
#include "posting/InterDatCom.h"
#include "ui/Dialogs.h"

#include <QRegularExpressionValidator>
#include <algorithm>

namespace tallora::inventory {

using namespace tallora;
using Kind = MasterField::Kind;

// Entries go by position, so a value added or left out shifts the meaning of those after it. Both
// unit columns of DAT_ATR are listed as references: a unit used only in COD_UND2 still cannot be
// deleted.
const MasterTable Units{
    "DAT_UND",
    "ID_UND",
    "NOM_UND",
    "Mantenimiento - Unidades",
    "Unidades",
    "Unidades",
    "Buscar - Unidad",
    "ID. Unidad:",
    {{"NOM_UND", "Nombre:", 180}, {"SGL_UND", "Sigla:", 70}, {"DSC_UND", "Descripcion:", 250}},
    {{"DAT_ATR", "COD_UND"}, {"DAT_ATR", "COD_UND2"}},
    "Esta Unidad no se puede eliminar, porque\r\ntiene Articulos relacionadas",
    "Esta seguro que quiere eleminar esta Unidad?",
    false,
    "Creacion de la Unidad, con el ID: ",
    "Modificacion de la Unidad, con el ID: ",
    "UND",
};

// A warehouse assigned to a user (ALM_DTA) is kept as well: deleting it would
// leave the user's assignment pointing at nothing.
const MasterTable Warehouses{
    "DAT_ALM",
    "ID_ALM",
    "NOM_ALM",
    "Mantenimiento - Almacenes",
    "Almacenes",
    "Almacenes",
    "Buscar - Almacen",
    "ID. Almacen:",
    {{"NOM_ALM", "Nombre:", 180},
     {"DIR_ALM", "Direccion:", 220},
     {"TL1_ALM", "Telefono1:", 100, Kind::Phone},
     {"TL2_ALM", "Telefono2:", 100, Kind::Phone},
     {"FAX_ALM", "Fax:", 100, Kind::Phone}},
    {{"DAT_MTR", "COD_ALM"}, {"ALM_DTA", "COD_ALM"}},
    "Este Almacen no se puede eliminar, porque\r\ntiene Articulos relacionadas",
    "Esta seguro que quiere eleminar este Almacen?",
    true,
    {},
    {},
    "Alm",
};

// The two empty texts before the suffix are the log messages; with them empty, MasterEdit saves a
// family without writing to the user log.
const MasterTable Families{
    "DAT_FAM",
    "ID_FAM",
    "NOM_FAM",
    "Mantenimiento - Familias de Productos",
    "Familias de Productos",
    "Familias de Productos",
    "Buscar - Familia",
    "ID. Familia:",
    {{"NOM_FAM", "Nombre:", 200}, {"DSC_FAM", "Descripcion:", 300, Kind::Memo}},
    {{"DAT_ATR", "COD_FAM"}},
    "Esta Familia de Productos no se puede eliminar, porque\r\ntiene Articulos relacionadas",
    "Esta seguro que quiere eleminar esta Familia de Productos?",
    true,
    {},
    {},
    "Fam",
};

// Weight fields take the Money display format, both in the list and in the edit box. An article
// refers to its packaging through ATR_EVS, so that is the table searched before a deletion.
const MasterTable Packagings{
    "DAT_EVS",
    "ID_EVS",
    "NOM_EVS",
    "Mantenimiento - Envases",
    "Envases",
    "Envases",
    "Buscar - Envase",
    "ID. Envase:",
    {{"NOM_EVS", "Nombre:", 160},
     {"PSO_EVS", "Peso:", 90, Kind::Weight},
     {"PSO2_EVS", "Peso Contenido:", 115, Kind::Weight},
     {"PTA_EVS", "Peso Tolerancia:", 115, Kind::Weight},
     {"DSC_EVS", "Descripcion:", 250, Kind::Memo}},
    {{"ATR_EVS", "COD_EVS"}},
    "Esta Envase no se puede eliminar, porque\r\ntiene Articulos relacionadas",
    "Esta seguro que quiere eleminar esta Envase?",
    true,
    "Creacion de la Envase, con el ID: ",
    "Modificacion de la Envase, con el ID: ",
    "EVS",
};

namespace {

// Used for saving and for deleting alike, so both address the twin by the same table and key.
DocumentMirror MirrorOf(const MasterTable& master) {
    return DocumentMirror{master.table, master.key, {}, {}};
}

// The key column comes first, then one column per field. A label loses its last character to
// become a caption: "Nombre:" gives "Nombre". Labels must therefore end in a colon, or a letter is
// cut off.
QList<data::GridColumn> ColumnsOf(const MasterTable& master) {
    QList<data::GridColumn> columns{{master.key, QStringLiteral("ID#"), 50}};
    for (const MasterField& f : master.fields) {
        QString caption = f.label;
        caption.chop(1);
        columns.append(
            {f.column, caption, f.gridWidth,
             f.kind == Kind::Weight ? data::DisplayFormat::Money : data::DisplayFormat::Plain});
    }
    return columns;
}

// Stops at the first table that holds the id; LIMIT 1 is enough because only existence matters.
// Table and column names cannot be bound as parameters, so they are quoted into the text, while
// the id is bound. An invalid result means no row was found.
bool IsReferenced(data::Connection& db, const MasterTable& master, int id) {
    for (const MasterReference& r : master.references) {
        const QString sql =
            QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ? LIMIT 1")
                .arg(data::Connection::quoted(r.table), data::Connection::quoted(r.column));
        if (db.scalar(sql, {id}).isValid())
            return true;
    }
    return false;
}

} // namespace

MasterList::MasterList(TfrmMen_Inv& main, const MasterTable& master, data::Dataset& dataset,
                       QWidget* parent)
    : ListWindow(master.listCaption, dataset, ColumnsOf(master), parent), main_(main),
      master_(master) {
    setObjectName(QStringLiteral("frmMan_") + master.objectSuffix);
    // Wide enough to show every column.
    int width = 50 + 40;
    for (const MasterField& f : master.fields)
        width += f.gridWidth;
    // The starting 50 matches the ID# column and 40 is left over for the rest. Families needs 90 +
    // 200 + 300 = 590 and gets the minimum of 620; Packagings needs 90 + 730 = 820 and gets that.
    setClientSize(std::max(620, width), 360);
    cmdAgregar = addButton(QStringLiteral("&Agregar"), [this] { cmdAgregarClick(); });
    cmdEditar = addButton(QStringLiteral("&Editar"), [this] { cmdEditarClick(); });
    cmdEliminar = addButton(QStringLiteral("E&liminar"), [this] { cmdEliminarClick(); });
    addPopupItem(QStringLiteral("Buscar"), [this] { BuscarClick(); });
    useBottomButtonsRule();
}

// The new row is appended to the list's own dataset before the editor is made, because the editor
// binds to the current row. The insert state also tells MasterEdit which log text to write.
EditWindow* MasterList::cmdAgregarClick() {
    data::Dataset& ds = dataset();
    ds.append();
    ds.setValue("IDC_DOC", 0);
    auto* editor = new MasterEdit(main_, master_, ds);
    openEditor(editor, master_.editCaption + QStringLiteral(" - Creacion"));
    return editor;
}

// Returns null when there is no row to edit, so callers have to test the result.
EditWindow* MasterList::cmdEditarClick() {
    data::Dataset& ds = dataset();
    if (ds.isEmpty()) {
        ui::info(QStringLiteral("No hay ") + master_.plural + QStringLiteral(" para EDITAR"), this);
        return nullptr;
    }
    ds.edit();
    auto* editor = new MasterEdit(main_, master_, ds);
    openEditor(editor, master_.editCaption + QStringLiteral(" - Edicion"));
    return editor;
}

// Refuses before it asks: an empty list or a row still in use ends with a message, and only a row
// free of references leads to the question.
void MasterList::cmdEliminarClick() {
    data::Dataset& ds = dataset();
    if (ds.isEmpty()) {
        ui::info(QStringLiteral("No hay ") + master_.plural + QStringLiteral(" para ELIMINAR"),
                 this);
        return;
    }
    data::Connection& db = main_.connection();
    // Read before the transaction, while the row still exists, and used for the reference test and
    // for the twin.
    const int id = ds.field(master_.key).asInt();
    if (IsReferenced(db, master_, id)) {
        ui::error(master_.referencedMessage, this);
        return;
    }
    if (!ui::confirm(master_.deleteQuestion + QStringLiteral("\r\n") +
                         ds.field(master_.nameColumn).asString(),
                     this))
        return;
    // The twin goes with the row, as the save made it.
    data::Transaction::retrying(db, [&] {
        MirrorRemove(db, MirrorOf(master_), id, master_.forceMirror);
        ds.remove();
    });
}

void MasterList::BuscarClick() {
    openChild(new MasterSearch(master_, dataset()));
}

// Creates one box per described field, in the order of the description. The height grows by 30 for
// each: three fields give 90 + 90 = 180, five give 240.
MasterEdit::MasterEdit(TfrmMen_Inv& main, const MasterTable& master, data::Dataset& dataset,
                       QWidget* parent)
    : EditWindow(dataset, parent), main_(main), master_(master) {
    setObjectName(QStringLiteral("frmMan_") + master.objectSuffix + QStringLiteral("2"));
    setWindowTitle(master.editCaption);
    setFixedClientSize(460, 90 + 30 * int(master.fields.size()));
    for (const MasterField& f : master.fields) {
        QWidget* box = nullptr;
        if (f.kind == Kind::Memo) {
            auto* memo = new ui::Memo;
            memo->bind(dataset, f.column);
            box = memo;
        } else {
            auto* edit = new ui::LineEdit;
            // Phones are typed in the shape (999)999-9999. The mask is set before the box is bound
            // to its column.
            if (f.kind == Kind::Phone)
                edit->setEditMask(QStringLiteral("!\\(999\\)999\\-9999;1;_"));
            edit->bind(dataset, f.column);
            if (f.kind == Kind::Weight)
                edit->setDisplayFormat(data::DisplayFormat::Money);
            box = edit;
        }
        // Each box carries its column's name, so it can be found by that name as well as by its
        // place in boxes.
        box->setObjectName(f.column);
        boxes.append(box);
        fields()->addRow(f.label, box);
    }
}

// Only the name is required here, and one made of spaces counts as missing. A refusal leaves the
// window open with the row still being edited.
void MasterEdit::cmdAceptarClick() {
    data::Dataset& ds = dataset();
    if (ds.field(master_.nameColumn).asString().trimmed().isEmpty()) {
        ui::error(QStringLiteral("Tiene que especificar un Nombre"), this);
        return;
    }
    // Taken before the post, which ends the insert or edit state; MirrorSave and the choice of log
    // text both need to know which one it was.
    const data::DatasetState state = ds.state();
    data::Connection& db = main_.connection();
    // The row, its twin and the log row: one unit of work.
    const int id = data::Transaction::retrying(db, [&] {
        ds.post();
        // Read after the post, so that a newly inserted row already has its key.
        const int key = ds.field(master_.key).asInt();
        MirrorSave(db, MirrorOf(master_), key, state, master_.forceMirror);
        const QString& log =
            state == data::DatasetState::Insert ? master_.createdLog : master_.modifiedLog;
        // An empty text means the table keeps no log. Otherwise the key and a full stop are added:
        // "Creacion de la Unidad, con el ID: 12."
        if (!log.isEmpty())
            WriteUserLog(db, main_.IDU_Act, log + QString::number(key) + QStringLiteral("."));
        return key;
    });
    // Reloading can lose the current position, so the list is put back on the saved row by its
    // key.
    ds.requery();
    ds.locate(master_.key, id);
    close();
}

// The pattern accepts at most nine digits, which keeps the number inside the Int32 range the
// search asks for, and no leading zero, so 0 itself cannot be entered.
MasterSearch::MasterSearch(const MasterTable& master, data::Dataset& dataset, QWidget* parent)
    : CodeSearchWindow(master.searchCaption, master.searchLabel, dataset, master.key,
                       CodeSearchWindow::Kind::Int32, parent),
      dataset_(&dataset) {
    setObjectName(QStringLiteral("frmBus_") + master.objectSuffix);
    // 1 to 999999999.
    txtValor->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[1-9][0-9]{0,8}")), txtValor));
}

// The search shares the list's dataset, and moving it to another row would leave the row an open
// editor is working on. So it is refused until that insert or edit has ended.
void MasterSearch::cmdBuscarClick() {
    if (dataset_ && dataset_->isEditing()) {
        ui::info(QStringLiteral("En este momento no se puede realizar la Busqueda"), this);
        return;
    }
    CodeSearchWindow::cmdBuscarClick();
}

} // namespace tallora::inventory
