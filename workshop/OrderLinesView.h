#pragma once
// The lines of a work order, read only: "Cantidad", "Producto",
// "Clasificacion", "Seccion" and "&Cerrar". The order query shows an order's
// labour lines in it (TfrmCon_ORD122, "Ordenes de Pedido - Todos los
// Detalles") and the assignment list all lines of an order (TfrmMan_DORD82).
// The window that opens it stays disabled until it closes.

#include "ui/ChildWindow.h"

#include <memory>

class QPushButton;
namespace tallora::data {
class Connection;
class Dataset;
} // namespace tallora::data
namespace tallora::ui {
class Grid;
}

namespace tallora::workshop {

// On ChildWindow: read-only lines with "&Cerrar", nothing searched or saved.
class OrderLinesView : public tallora::ui::ChildWindow {
    Q_OBJECT
public:
    // The lines of `orderId`; only the labour lines (classes 1 and 2) when `labourOnly`.
    OrderLinesView(tallora::data::Connection& connection, int orderId, bool labourOnly,
                   const QString& caption, QWidget* parent = nullptr);
    ~OrderLinesView() override;

    tallora::data::Dataset& lines() const { return *lines_; }
    tallora::ui::Grid* grdDatos;
    QPushButton* cmdCerrar;

private:
    std::unique_ptr<tallora::data::Dataset> lines_;
};

using TfrmCon_ORD122 = OrderLinesView;
using TfrmMan_DORD82 = OrderLinesView;

} // namespace tallora::workshop
