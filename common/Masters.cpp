#include "common/Masters.h"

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

QList<data::GridColumn> ColumnsOf(const MasterTable& master) {
    QList<data::GridColumn> columns{{master.key, QStringLiteral("ID#"), 50}};
    for (const MasterField& f : master.fields) {
        if (f.gridWidth == 0)
            continue;
        QString caption = f.label;
        if (caption.endsWith(QLatin1Char(':')))
            caption.chop(1);
        columns.append(
            {f.gridField.isEmpty() ? f.column : f.gridField, caption, f.gridWidth,
             f.kind == Kind::Weight ? data::DisplayFormat::Money : data::DisplayFormat::Plain});
    }
    return columns;
}

// The refusal of the first reference to row `id`, empty when none.
QString Referenced(data::Connection& db, const MasterTable& master, int id) {
    for (const MasterReference& r : master.references) {
        const QString sql =
            QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ? LIMIT 1")
                .arg(data::Connection::quoted(r.table), data::Connection::quoted(r.column));
        if (db.scalar(sql, {id}).isValid())
            return r.message.isEmpty() ? master.referencedMessage : r.message;
        if (!r.inMirrorToo)
            continue;
        const QString mirror = db.mirrorDatabaseName();
        const QString twins =
            QStringLiteral("SELECT 1 FROM %1 WHERE %2 IN (SELECT %3 FROM %4 WHERE IDC_DOC = ?) "
                           "LIMIT 1")
                .arg(data::Connection::qualified(mirror, r.table),
                     data::Connection::quoted(r.column), data::Connection::quoted(master.key),
                     data::Connection::qualified(mirror, master.table));
        if (db.scalar(twins, {id}).isValid())
            return r.message.isEmpty() ? master.referencedMessage : r.message;
    }
    return {};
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
            ds.setValue("IDC_DOC", 0);
            if (master_.newRow)
                master_.newRow(ds);
        },
        [this]() { return makeEditor(); });
}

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

void MasterList::cmdEliminarClick() {
    data::Dataset& ds = dataset();
    if (ds.isEmpty()) {
        ui::info(QStringLiteral("No hay ") + master_.plural + QStringLiteral(" para ELIMINAR"),
                 this);
        return;
    }
    data::Connection& db = main_.connection();
    const int id = ds.field(master_.key).asInt();
    const QString referenced = Referenced(db, master_, id);
    if (!referenced.isEmpty()) {
        ui::error(referenced, this);
        return;
    }
    // The twin goes with the row, as the save made it.
    QStringList named;
    for (const QString& column : master_.questionColumns.isEmpty() ? QStringList{master_.nameColumn}
                                                                   : master_.questionColumns)
        named << ds.field(column).asString();
    deleteCurrentRow(master_.deleteQuestion + QStringLiteral("\r\n") +
                         named.join(QStringLiteral(" - ")),
                     [this, id](data::Connection& c) { twins_.remove(c, master_, id); });
}

void MasterList::BuscarClick() {
    openChild(new MasterSearch(master_, dataset()));
}

MasterEdit::MasterEdit(TfrmMen& main, const MasterTwins& twins, const MasterTable& master,
                       data::Dataset& dataset, QWidget* parent)
    : EditWindow(dataset, master.key, parent), main_(main), twins_(twins), master_(master) {
    setObjectName(QStringLiteral("frmMan_") + master.objectSuffix + QStringLiteral("2"));
    setWindowTitle(master.editCaption);
    setFixedClientSize(460, 90 + 30 * int(master.fields.size()));
    for (const MasterField& f : master.fields) {
        QWidget* box = nullptr;
        if (f.kind == Kind::Memo) {
            auto* memo = new ui::Memo;
            memo->bind(dataset, f.column);
            box = memo;
        } else if (f.kind == Kind::Lookup) {
            auto& list = *lookups_.emplace_back(std::make_unique<data::Dataset>(connection()));
            list.openTable(f.lookupTable, {.orderBy = f.lookupKey});
            auto* combo = new ui::LookupCombo;
            combo->setList(list, f.lookupKey, f.lookupText);
            combo->bind(dataset, f.column);
            box = combo;
        } else {
            auto* edit = new ui::LineEdit;
            edit->setUpperCase(f.capitals);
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
    twins_.save(connection(), master_, key, state);
}

std::optional<EditWindow::UserLogRow> MasterEdit::logRow(int key, data::DatasetState state) const {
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
    if (dataset_ && dataset_->isEditing()) {
        ui::info(QStringLiteral("En este momento no se puede realizar la Busqueda"), this);
        return;
    }
    CodeSearchWindow::cmdBuscarClick();
}

MasterLists::MasterLists(TfrmMen& main, const MasterTwins& twins) : main_(main), twins_(twins) {}

MasterLists::~MasterLists() = default;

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
