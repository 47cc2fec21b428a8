#pragma once
// Special entries and special exits: articles put into or taken out of stock
// without an invoice or a work order, each line with a quantity and a reason.
// The two share one edit form, one line dialog, one list and one search,
// here; each fills in its kind (tables, captions, rights, delete), its line
// dialog's own fields and its save.
//
//   class TfrmMan_SEPT2 : public SpecialDocumentEditor {
//       TfrmMan_SEPT2(InventoryContext main)
//           : SpecialDocumentEditor(main, SpecialExits, *main.data().DAT_SEPT,
//                                   *main.data().SEPT_DTA) {
//           ... its own controls ...
//           openLines({... grid columns ...});
//       }
//   };

#include "common/DocumentEditor.h"
#include "inventory/InventoryContext.h"
#include "inventory/InventoryRights.h"

#include <QVariantList>
#include <optional>

class QToolButton;

namespace tallora::inventory {

// What tells one special document from the other.
struct SpecialKind {
    QString header;    // DAT_SEPT
    QString key;       // ID_SEPT
    QString date;      // FCH_SEPT
    QString notes;     // NOT_SEPT
    QString lineTable; // SEPT_DTA
    QString lineKey;   // COD_SEPT
    QString reason;    // RZN_SEPT
    QString plural;    // "Salidas Especiales": captions and messages
    QString singular;  // "Salida Especial": the delete's question
    QString searchCaption;
    QString searchLabel;
    InventoryAction create;   // the "&Generar" item's rights
    InventoryAction maintain; // the "&Mantenimiento" item's rights
    // Deletes document `id` with its lines and all it wrote, in one transaction.
    void (*remove)(tallora::data::Connection& db, int id);
};

// Whether the session's user may run `action` now; refused: the message, and false.
bool MayDoNow(InventoryContext main, InventoryAction action, QWidget* parent);

// Appends the new document's row to `header` (no twin, today, no notes) for
// the "&Generar" item; false while another one is being created or edited.
bool StartSpecialDocument(tallora::data::Dataset& header, const SpecialKind& kind);

// The edit form: "Codigo:", "Fecha:", "Notas:", the line grid with "Añadir"
// (F5), "Remover" (F6) and "Modificar" (F7), "&Aceptar" and "&Cancelar".
class SpecialDocumentEditor : public DocumentEditor {
    Q_OBJECT
public:
    SpecialDocumentEditor(InventoryContext main, const SpecialKind& kind,
                          tallora::data::Dataset& header, tallora::data::Dataset& lines,
                          QWidget* parent = nullptr);

    // The lines' temporary key while the form is open.
    int DTA_COD = 0;

    tallora::ui::LineEdit *txtCodigo, *txtFecha, *txtNotas;
    tallora::ui::Grid* grdProductos;
    QToolButton *cmdAnadir, *cmdRemover, *cmdModificar;

    void cmdAnadirClick();
    void cmdModificarClick();
    void cmdRemoverClick();

    const InventoryContext& main() const { return main_; }
    tallora::data::Dataset& lines() const { return lines_; }

protected:
    // After the form's own controls: the grid's columns, the working set.
    void openLines(const QList<tallora::data::GridColumn>& columns);
    // The form's line dialog on the current line, captioned `caption`.
    virtual tallora::ui::ChildWindow* newLineDialog(const QString& caption) = 0;
    // The rights of the action, the lines, then checkLines().
    bool checkDocument() override;
    // The document's own checks after the common ones.
    virtual bool checkLines() { return true; }

private:
    InventoryContext main_;
    const SpecialKind& kind_;
    tallora::data::Dataset& lines_;
};

// The line dialog ("Productos - Añadir" / "Productos - Modificar"): "Codigo:"
// with its search button, "Producto:", "Cantidad:", "Razon:" (rows 0 to 3). A
// document inserts its own rows among them.
class SpecialLineDialog : public EditWindow {
    Q_OBJECT
public:
    // The articles offered: a condition on DAT_ATR with its values.
    struct Articles {
        QString condition;
        QVariantList params;
    };

    SpecialLineDialog(const SpecialKind& kind, tallora::data::Dataset& lines, Articles articles,
                      QWidget* parent = nullptr);

    QLineEdit* txtCodigo;
    QToolButton* cmdBuscar;
    tallora::ui::LookupCombo* cbxProducto;
    tallora::ui::LineEdit *txtCantidad, *txtRazon;

    // Enter in the code box, or its button: the offered article with that code.
    bool cmdBuscarClick();
    void cmdAceptarClick() override;

protected:
    // The code box shows the line's article; a document adds its own values.
    virtual void productRefresh();
    // After the document's own controls.
    void finish();
    tallora::data::Dataset& lines() const { return lines_; }
    // The code of the line's article; nothing when the dialog does not offer it.
    std::optional<QString> offeredCode() const;

private:
    tallora::data::Dataset& lines_;
    Articles articles_;
    std::unique_ptr<tallora::data::Dataset> list_;
};

// The list ("Mantenimiento - <plural>"): the documents' key, date and notes,
// "&Editar", "E&liminar" and the pop-up "Buscar".
class SpecialDocumentList : public ListWindow {
    Q_OBJECT
public:
    SpecialDocumentList(InventoryContext main, const SpecialKind& kind,
                        tallora::data::Dataset& header, QWidget* parent = nullptr);

    QPushButton *cmdEditar, *cmdEliminar;

    SpecialDocumentEditor* cmdEditarClick();
    void cmdEliminarClick();
    // "Buscar - <document>" by its key.
    CodeSearchWindow* BuscarClick();

protected:
    // The document's edit form on the header's current row, in edit.
    virtual SpecialDocumentEditor* newEditor() = 0;
    const InventoryContext& main() const { return main_; }

private:
    InventoryContext main_;
    const SpecialKind& kind_;
};

} // namespace tallora::inventory
