#pragma once
// TfrmCon_CLT ("Consulta - Clientes"): the read-only customer lookup that
// invoicing opens from "&Consultas" > "C&lientes" and receivables from its
// "&Listado". It reads through the connection its opener hands it, with the
// customer's fiscal type, price level, salesman and terms by name; "Buscar
// por:" lists every customer ("Todos"), the one with an id ("ID. Cliente")
// or those whose name contains a text ("Nombre", taken literally).
// "&Visualizar Datos" shows the current customer in TfrmCon_CLT2 and keeps
// the lookup disabled until that view closes.
//
//   auto* lookup = new TfrmCon_CLT(connection());
//   lookup->setOpenedBy(Clientes2);
//   showChild(lookup);

#include "ui/ChildWindow.h"
#include "ui/DataControls.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <memory>

namespace tallora::data {
class Connection;
class Dataset;
} // namespace tallora::data

namespace tallora::customers {

class TfrmCon_CLT2;

class TfrmCon_CLT : public tallora::ui::ChildWindow {
    Q_OBJECT
public:
    // "Buscar por:" choices, in the combo's order.
    enum Modo { Todos, PorID, PorNombre };

    explicit TfrmCon_CLT(tallora::data::Connection& connection, QWidget* parent = nullptr);
    ~TfrmCon_CLT() override;

    QComboBox* cbxBuscarpor;
    QLabel* lblBuscar;
    tallora::ui::SpinEdit* speBuscar; // "ID. Cliente:"
    QLineEdit* txtBuscar;             // "Nomb. Cliente:"
    QPushButton* cmdBuscar;
    tallora::ui::Grid* grdDatos;
    QPushButton* cmdVisualizar;

    // The criterion handler: shows the box the "Buscar por:" choice needs.
    void cbxBuscarporClick();
    // Lists the customers of the criterion.
    void cmdBuscarClick();
    // The detail view of the current customer; null (with the error) when
    // nothing is listed.
    TfrmCon_CLT2* cmdVisualizarClick();

    // The customers listed, with TIP_CLT, PRC_CLT, VND_CLT and CND_CLT.
    tallora::data::Dataset& results() const { return *results_; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void list(const QString& condition, const QVariantList& params);

    std::unique_ptr<tallora::data::Dataset> results_;
    QPointer<TfrmCon_CLT2> detail_;
};

} // namespace tallora::customers
