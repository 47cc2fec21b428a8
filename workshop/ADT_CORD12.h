#pragma once
// TfrmCon_ORD12: the order query ("Consulta - Ordenes"): orders listed by one
// of seven filters ("Ver:") in one of five orders ("Organizar:"), with the
// way into an order's registration ("&Abrir Mantenimiento") and its labour
// lines ("&Detalles"). The list is the main window's DAT_ORD21.

#include "ui/ChildWindow.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
namespace tallora::ui {
class DateEdit;
class Grid;
class SpinEdit;
} // namespace tallora::ui

namespace tallora::workshop {

class TfrmMen_ADT;
class TfrmMan_ORD2222;
class OrderLinesView;

// On ChildWindow: a query of the main window's orders by filter and order, opening other windows;
// nothing maintained here.
class TfrmCon_ORD12 : public tallora::ui::ChildWindow {
    Q_OBJECT
public:
    enum Ver { Todos, Abiertas, PorPlaca, PorCodigo, PorVendedor, PorDia, DesdeHasta };
    enum Organizar { PorCodigoOrden, PorFecha, PorCliente, PorVendedorOrden, PorNumeroCF };

    explicit TfrmCon_ORD12(TfrmMen_ADT& main, QWidget* parent = nullptr);

    QComboBox* cboVer;
    QComboBox* cboOrganizar;
    QLineEdit* txtPlaca;
    tallora::ui::SpinEdit* spnCodigo;
    tallora::ui::SpinEdit* spnVendedor;
    tallora::ui::DateEdit* dtpDia;
    tallora::ui::DateEdit* dtpDesde;
    tallora::ui::DateEdit* dtpHasta;
    QPushButton* cmdFiltrar;
    QPushButton* cmdAbrirMantenimiento;
    QPushButton* cmdDetalles;
    tallora::ui::Grid* grdDatos;

    // Shows the input of the filter chosen in "Ver:" and hides the others.
    void cboVerChange();
    void cmdFiltrarClick();
    // The registration opened, or null when refused.
    TfrmMan_ORD2222* cmdAbrirMantenimientoClick();
    OrderLinesView* cmdDetallesClick();
    // The start of a session: "Por Placa" with an empty plate, the two dates
    // today and a week on, filtered, the focus in the plate box.
    void startOnPlate();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // Enter in a filter's input: filter, then open a single order, or go to the grid.
    void filterAndGo();

    TfrmMen_ADT& main_;
    QList<QWidget*> inputs_;
};

} // namespace tallora::workshop
