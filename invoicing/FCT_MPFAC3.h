#pragma once
// TfrmMan_PFAC3: the articles of one vehicle section ("Ordenes de Pedido -
// <section>"), all or those whose name contains a text; "&Seleccionar" adds a
// line of the chosen article under the document's working key and opens the
// line form on it (TfrmMan_PFAC2), which prices it.
//
// Not on ChoiceSearchWindow: the list is read again on "&Buscar", not as the text is typed.

#include "invoicing/InvoicingContext.h"
#include "invoicing/SaleLines.h"
#include "ui/ChildWindow.h"
#include "ui/DataControls.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <memory>

namespace tallora::invoicing {

class TfrmMan_PFAC2;

class TfrmMan_PFAC3 : public tallora::ui::ChildWindow {
    Q_OBJECT
public:
    TfrmMan_PFAC3(InvoicingContext main, SaleLinesHost& host, const SaleLineKind& kind, int section,
                  QWidget* parent = nullptr);
    ~TfrmMan_PFAC3() override;

    const int COD_TIP;
    bool Gen = false;

    QComboBox* cbxBuscarpor; // "Todos", "Nombre"
    QLabel* lblNombre;
    QLineEdit* txtNombre;
    QPushButton* cmdBuscar;
    tallora::ui::Grid* grdArticulos;
    QPushButton* cmdSeleccionar;
    QPushButton* cmdCerrar;

    tallora::data::Dataset& articles() const { return *articles_; }
    // As the chooser opens it: "Nombre" chosen, the section's articles listed.
    void showSection();
    void cbxBuscarporChange();
    void cmdBuscarClick();
    // The line form it opened, or null when no article is listed.
    TfrmMan_PFAC2* cmdSeleccionarClick();

private:
    void list(bool ordered);

    InvoicingContext main_;
    SaleLinesHost& host_;
    const SaleLineKind& kind_;
    std::unique_ptr<tallora::data::Dataset> articles_;
};

} // namespace tallora::invoicing
