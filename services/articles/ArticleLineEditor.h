#pragma once
// ArticleLineEditor: the line dialog of a product line ("Productos - Añadir"
// / "Productos - Modificar"): "Cantidad:", the article by "Codigo:" (Enter,
// "Buscar" or leaving the box after typing a code) or by name in "Producto:",
// "Descripcion:" and "Precio:", posted into its editor's working set by
// "&Aceptar" after the checks. A window names the line's quantity and price
// columns and says in articleChosen() what the chosen article sets on the
// line (its price at the customer's level, the value). Invoicing's note lines
// and receivables' products kept for a customer use it.

#include "common/MaintenanceWindows.h"

#include <optional>

class QLineEdit;
class QToolButton;

namespace tallora::articles {

class ArticleLineEditor : public EditWindow {
    Q_OBJECT
public:
    tallora::ui::LineEdit* txtCantidad;
    QLineEdit* txtCodigo; // unbound: the article's code
    QToolButton* cmdBuscar;
    tallora::ui::LookupCombo* cbxProducto;
    tallora::ui::LineEdit* txtDescripcion;
    tallora::ui::LineEdit* txtPrecio;

    // "Buscar" or Enter in "Codigo:": the article with that code.
    bool cmdBuscarClick();
    // A product chosen by name.
    void cbxProductoClick();
    // The checks in their order, then the line posted into the working set.
    void cmdAceptarClick() override;

protected:
    struct Settings {
        QString objectName;
        QString quantity; // the line's quantity column
        QString price;    // the line's price column
        // A quantity below zero is taken (only 0 is refused).
        bool negativeQuantity = false;
        // A code not found shows the code of the article kept again.
        bool codeRestored = true;
    };
    // `articles` (DAT_ATR) lists the products by name; it is read again first,
    // so that articles added since the program started are offered too.
    ArticleLineEditor(tallora::data::Dataset& lines, tallora::data::Dataset& articles,
                      const Settings& settings, QWidget* parent);

    // What choosing `article`, by code or by name, sets on the line; the code
    // shown again with showCode().
    virtual void articleChosen(int article) = 0;
    // A further refusal of the posted line (its message), or none.
    virtual std::optional<QString> lineRefusal() { return std::nullopt; }
    // The line's last values, set after the checks and before it is posted.
    virtual void beforeLinePost() {}
    // "Codigo:" showing the code of the line's article.
    void showCode();

    int ATR_Ant = 0; // the article shown when the form opened or last found

private:
    Settings settings_;
};

} // namespace tallora::articles
