#pragma once
// TfrmMan_PFAC2: one sale line ("Productos - Añadir" / "Productos -
// Modificar") over the document's line dataset, its row in insert or edit:
// quantity, article (by the list of its section or by code), description,
// classification and price. Choosing an article or a classification prices
// the line from the article's price list of that class at the customer's
// price level; "&Aceptar" checks and posts it and, after a new replacement
// line, stays open on the spare part of the same piece. The form's colour
// shows the classification.

#include "common/MaintenanceWindows.h"
#include "invoicing/InvoicingContext.h"
#include "invoicing/SaleLines.h"

#include <QLineEdit>
#include <memory>

namespace tallora::invoicing {

// An invoice whose rate would convert the line's price is not above 0.
extern const QString LineRateMessage;

class TfrmMan_PFAC2 : public EditWindow {
    Q_OBJECT
public:
    TfrmMan_PFAC2(InvoicingContext main, SaleLinesHost& host, const SaleLineKind& kind,
                  QWidget* parent = nullptr);
    ~TfrmMan_PFAC2() override;

    double CNT_Ant = 0;
    int ATR_Ant = 0;

    tallora::ui::LineEdit* txtCantidad;
    QLineEdit* txtCodigo;
    QPushButton* cmdBuscar;
    tallora::ui::LookupCombo* cbxProducto;
    tallora::ui::Memo* memlDescripcion;
    tallora::ui::LookupCombo* cbxClasificacion;
    tallora::ui::LineEdit* txtPrecio;

    // The price rule (choosing an article).
    void cbxProductoClick();
    // The price rule, then the colour of the classification.
    void cbxClasificacionClick();
    // "Buscar" or Enter in "Codigo:".
    bool cmdBuscarClick();
    void cmdAceptarClick() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // `defaultPieces`: a quantity below the class's default pieces is raised
    // to them for users of groups above 1.
    void price(bool defaultPieces);
    void colour();
    void showCode();
    void listArticles();
    // Whether the line's price needs no rate the document lacks.
    bool convertible(int article) const;
    bool repeated(const QString& condition, int article, int section, int cls) const;

    InvoicingContext main_;
    SaleLinesHost& host_;
    const SaleLineKind& kind_;
    std::unique_ptr<tallora::data::Dataset> articles_;
};

} // namespace tallora::invoicing
