#pragma once
// The small masters of a program (the inventory's units, warehouses,
// families and packagings; the bank's banks, accounts and concepts; the
// staff's funds, insurers and departments) share one list, one edit form and
// one search by number. Each master is a MasterTable: its table, captions,
// fields, messages, the tables that keep a row from being deleted, whether
// its mirror copy is forced and the user-log texts of its saves. The program
// declares its tables and opens their lists through a MasterLists of its main
// window, handing each the dataset of its data module and its rights check:
//
//   const MasterTable Units{"DAT_UND", "ID_UND", "NOM_UND", ...};   // the program's own file
//
//   masters_ = std::make_unique<MasterLists>(*this, MirroredMasters());   // posting/MasterMirror.h
//   MasterList* TfrmMen_Inv::Unidades1Click() {
//       return masters_->open(Units, *data().DAT_UND, [this] { return mayDo(A::Unidades); },
//                             itemOf(A::Unidades));
//   }
//
// The windows need of the program only its main window (its connection, the
// session's user for the log rows, its MDI area) and the copy of a saved or
// deleted row to the mirror database, which posting/ makes (MasterTwins).

#include "common/MaintenanceWindows.h"
#include "common/NamedMasters.h"

#include <QHash>
#include <functional>
#include <memory>
#include <vector>

class QAction;
class TfrmMen;
namespace tallora::data {
class Connection;
class Dataset;
enum class DatasetState;
} // namespace tallora::data

struct MasterField {
    QString column;
    QString label;       // the edit form's label; the grid's caption without the colon
    int gridWidth = 100; // 0: the field is not shown in the list
    // Phone keeps the brackets and hyphen it shows, PhoneDigits only the ten
    // digits; Extension is four digits; Lookup picks a row of another table.
    enum class Kind { Text, Phone, Weight, Memo, PhoneDigits, Extension, Lookup } kind = Kind::Text;
    bool capitals = false; // typed in capitals
    // Lookup: the table listed, its key (stored in `column`) and the text shown,
    // and the lookup field of the list's dataset the grid shows (the program's
    // data module declares it; empty: the grid shows `column`).
    QString lookupTable = {}, lookupKey = {}, lookupText = {}, gridField = {};
};

// A field that must not be empty, checked after the name, and its refusal.
struct MasterRequired {
    QString column;
    QString message;
};

// A column of the master that holds another table's key: its mirror copy
// carries the twin's key (`table`.`key` looked up by IDC_DOC).
struct MasterForeignKey {
    QString column;
    QString table;
    QString key;
};

class MasterTwins;

struct MasterTable {
    QString table;       // DAT_UND
    QString key;         // ID_UND
    QString nameColumn;  // NOM_UND: required, named in the delete question
    QString listCaption; // "Mantenimiento - Unidades"
    QString editCaption; // "Unidades": "<it> - Creacion" / "<it> - Edicion"
    QString plural;      // "Unidades": "No hay <it> para EDITAR"
    QString searchCaption, searchLabel;
    std::vector<MasterField> fields; // after the key
    // The rows that keep one from being deleted (MasterReference,
    // common/NamedMasters.h): the delete reads them before its question and
    // again inside its transaction, with the row locked.
    std::vector<MasterReference> references;
    QString referencedMessage;       // the refusal when a reference exists
    QString deleteQuestion;          // followed by CR LF and the row's name
    bool forceMirror = false;        // false: the switches decide
    QString createdLog, modifiedLog; // "... con el ID: " + key + "."; empty: no log row
    QString objectSuffix;            // UND: frmMan_UND, frmMan_UND2, frmBus_UND
    std::vector<MasterRequired> required = {};
    // The columns the delete question names, joined by " - " (none: the name).
    QStringList questionColumns = {};
    std::vector<MasterForeignKey> foreignKeys = {};
    // A new row's first values (IDC_DOC 0 always).
    std::function<void(tallora::data::Dataset&)> newRow = {};
    // An edit form of the program's own instead of the fields' form (a master
    // with lookups); it saves through the twins as MasterEdit does.
    std::function<EditWindow*(TfrmMen&, const MasterTwins&, const MasterTable&,
                              tallora::data::Dataset&)>
        editor = {};
};

// The mirror copy of a master's row: its twin saved with the row (inside the
// save's transaction, after the row is posted) and removed with it (before
// the row is deleted). posting/MasterMirror.h gives the programs' one.
class MasterTwins {
public:
    virtual ~MasterTwins() = default;
    // Returns what the row's IDC_DOC holds after it (MirrorSave's result).
    virtual int save(tallora::data::Connection& connection, const MasterTable& master, int key,
                     tallora::data::DatasetState state) const = 0;
    virtual void remove(tallora::data::Connection& connection, const MasterTable& master,
                        int key) const = 0;
};

class MasterList : public ListWindow {
    Q_OBJECT
public:
    MasterList(TfrmMen& main, const MasterTwins& twins, const MasterTable& master,
               tallora::data::Dataset& dataset, QWidget* parent = nullptr);

    QPushButton* cmdAgregar;
    QPushButton* cmdEditar;
    QPushButton* cmdEliminar;

    // Each returns the edit form it opened, or null when refused.
    EditWindow* cmdAgregarClick();
    EditWindow* cmdEditarClick();
    void cmdEliminarClick();
    void BuscarClick();

private:
    EditWindow* makeEditor();

    TfrmMen& main_;
    const MasterTwins& twins_;
    const MasterTable& master_;
};

class MasterEdit : public EditWindow {
    Q_OBJECT
public:
    MasterEdit(TfrmMen& main, const MasterTwins& twins, const MasterTable& master,
               tallora::data::Dataset& dataset, QWidget* parent = nullptr);
    ~MasterEdit() override;

    // The boxes of the master's fields, in its order.
    QList<QWidget*> boxes;

protected:
    bool checkRecord() override;
    void mirrorCopy(int key, tallora::data::DatasetState state) override;
    std::optional<UserLogRow> logRow(int key, tallora::data::DatasetState state) const override;

private:
    TfrmMen& main_;
    const MasterTwins& twins_;
    const MasterTable& master_;
    // The lists of the lookup fields, read when the form opens.
    std::vector<std::unique_ptr<tallora::data::Dataset>> lookups_;
};

class MasterSearch : public CodeSearchWindow {
    Q_OBJECT
public:
    MasterSearch(const MasterTable& master, tallora::data::Dataset& dataset,
                 QWidget* parent = nullptr);

    // While a row is being added or edited it only says so.
    void cmdBuscarClick() override;

private:
    QPointer<tallora::data::Dataset> dataset_;
};

// A program's master lists, each opened once (the open one is handed back).
class MasterLists {
public:
    MasterLists(TfrmMen& main, const MasterTwins& twins);
    ~MasterLists();
    MasterLists(const MasterLists&) = delete;
    MasterLists& operator=(const MasterLists&) = delete;

    // The list of `master` on `dataset` (a dataset of the program's data
    // module), shown in the main window with `item` disabled while it is
    // open; null when `allowed` (the program's rights check) says no. The
    // list checks it again at each of its actions.
    MasterList* open(const MasterTable& master, tallora::data::Dataset& dataset,
                     const std::function<bool()>& allowed, QAction* item);

private:
    TfrmMen& main_;
    const MasterTwins& twins_;
    QHash<const MasterTable*, QPointer<MasterList>> lists_;
};
