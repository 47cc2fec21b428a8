#pragma once
// TfrmMan_DNTP2: "Modificacion Descuento" of an order note: the percentage
// DES_NTP is typed in the form and kept only when a supervisor (group 1 or 2)
// authorises it with his login and password (AuthoriseDiscount, logged as
// "Modificacion de Descuento"); any other close puts the earlier one back.

#include "common/MaintenanceWindows.h"

#include <QLineEdit>

namespace tallora::invoicing {

class TfrmMan_DNTP2 : public EditWindow {
    Q_OBJECT
public:
    // Over the order note in insert or edit state.
    explicit TfrmMan_DNTP2(tallora::data::Dataset& note, QWidget* parent = nullptr);

    const double DES_Ant;
    bool Vald = false;

    tallora::ui::LineEdit* txtUsuario;
    QLineEdit* txtContrasena;
    tallora::ui::LineEdit* txtDescuento;

    void cmdAceptarClick() override;

protected:
    void closeEvent(QCloseEvent* event) override;
};

} // namespace tallora::invoicing
