#pragma once
// The four small masters of the inventory (units, warehouses, families,
// packagings) share one list, one edit form and one search by number. Each
// master is a MasterTable: its table, captions, fields, messages, the tables
// that keep a row from being deleted, whether its mirror copy is forced and
// the user-log texts of its saves. The named forms below are these three
// windows on one master.

#include "common/MaintenanceWindows.h"

#include <vector>

namespace tallora::data {
class Dataset;
}

namespace tallora::inventory {

class TfrmMen_Inv;

struct MasterField {
    QString column;
    QString label; // the edit form's label; the grid's caption without the colon
    int gridWidth = 100;
    enum class Kind { Text, Phone, Weight, Memo } kind = Kind::Text;
};

// A table and column that refer to the master's key: any such row keeps the
// master's row from being deleted.
struct MasterReference {
    QString table;
    QString column;
};

struct MasterTable {
    QString table;       // DAT_UND
    QString key;         // ID_UND
    QString nameColumn;  // NOM_UND: required, named in the delete question
    QString listCaption; // "Mantenimiento - Unidades"
    QString editCaption; // "Unidades": "<it> - Creacion" / "<it> - Edicion"
    QString plural;      // "Unidades": "No hay <it> para EDITAR"
    QString searchCaption, searchLabel;
    std::vector<MasterField> fields; // after the key
    std::vector<MasterReference> references;
    QString referencedMessage;       // the refusal when a reference exists
    QString deleteQuestion;          // followed by CR LF and the row's name
    bool forceMirror = false;        // false: the switches decide
    QString createdLog, modifiedLog; // "... con el ID: " + key + "."; empty: no log row
    QString objectSuffix;            // UND: frmMan_UND, frmMan_UND2, frmBus_UND
};

extern const MasterTable Units, Warehouses, Families, Packagings;

class MasterList : public ListWindow {
    Q_OBJECT
public:
    MasterList(TfrmMen_Inv& main, const MasterTable& master, tallora::data::Dataset& dataset,
               QWidget* parent = nullptr);

    QPushButton* cmdAgregar;
    QPushButton* cmdEditar;
    QPushButton* cmdEliminar;

    // Each returns the edit form it opened, or null when refused.
    EditWindow* cmdAgregarClick();
    EditWindow* cmdEditarClick();
    void cmdEliminarClick();
    void BuscarClick();

private:
    TfrmMen_Inv& main_;
    const MasterTable& master_;
};

class MasterEdit : public EditWindow {
    Q_OBJECT
public:
    MasterEdit(TfrmMen_Inv& main, const MasterTable& master, tallora::data::Dataset& dataset,
               QWidget* parent = nullptr);

    // The boxes of the master's fields, in its order.
    QList<QWidget*> boxes;

    void cmdAceptarClick() override;

private:
    TfrmMen_Inv& main_;
    const MasterTable& master_;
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

} // namespace tallora::inventory
