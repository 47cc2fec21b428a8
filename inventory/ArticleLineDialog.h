#pragma once
// ArticleLineDialog: the product line dialog of the documents whose lines
// are an article and a quantity ("Productos - Añadir" / "Productos -
// Modificar"): "Codigo:" with its search button (Enter as well), "Producto:"
// from the articles the document takes, the unit label, "Cantidad:", the
// button "Pedir Peso", "&Aceptar" and "&Cancelar".
//
// The document's editor puts the line in insert or edit state and shows the
// dialog with DocumentEditor::showLineDialog. "&Aceptar" checks the article
// and the quantity, lets the form complete the line (beforeLinePost), posts
// it, and then either closes or, when the form stays open for the next
// article, calls `nextLine`, which starts a fresh line in the lines dataset.
//
//   auto* dialog = new TfrmMan_PFPT2(main, lines);
//   dialog->nextLine = [this, &lines] { startNewLine(lines); ... };
//   showLineDialog(dialog, lines);

#include "common/MaintenanceWindows.h"
#include "inventory/ExitEditor.h"

#include <functional>
#include <memory>

class QHBoxLayout;
class QToolButton;

namespace tallora::inventory {

// Which articles the dialog offers and finds.
struct ArticleChoice {
    QString kindCondition;  // on DAT_ATR, our own constant: "COD_CSA = 4"
    bool byBarCode = false; // a typed code also matches the bar code COD_BARRA
};

class ArticleLineDialog : public EditWindow {
    Q_OBJECT
public:
    ArticleLineDialog(tallora::data::Dataset& lines, const ArticleChoice& choice,
                      QWidget* parent = nullptr);
    ~ArticleLineDialog() override;

    QLineEdit* txtCodigo;
    QToolButton* cmdBuscar;
    tallora::ui::LookupCombo* cbxProducto;
    QLabel* lblUnidad;
    tallora::ui::LineEdit* txtCantidad;
    QPushButton* cmdPedirPeso;

    // Starts the next line; the dialog stays open after a line is posted
    // when it is set and staysOpen() says so.
    std::function<void()> nextLine;

    // Enter in "Codigo:", leaving it after typing a code, or its button: the
    // article with that code; whether it was found.
    bool cmdBuscarClick();
    // The product refresh: code box, unit label and the form's own values.
    void cbxProductoClick();
    void cmdAceptarClick() override;

    tallora::data::Dataset& lines() const { return lines_; }

protected:
    // The row "Producto:", for a form's buttons beside the list.
    QHBoxLayout* productRow() const { return productRow_; }
    // The form's part of the refresh, after the code box and the label.
    virtual void refreshed(const ExitArticle& article) { Q_UNUSED(article); }
    // The form's values of the line, just before it is posted (`isNew`: inserted).
    virtual void beforeLinePost(bool isNew) { Q_UNUSED(isNew); }
    // Whether the dialog stays open for the next article after a line was posted.
    virtual bool staysOpen(bool wasNew) const {
        Q_UNUSED(wasNew);
        return true;
    }

private:
    tallora::data::Dataset& lines_;
    QHBoxLayout* productRow_;
    ArticleChoice choice_;
    std::unique_ptr<tallora::data::Dataset> articles_;
};

} // namespace tallora::inventory
