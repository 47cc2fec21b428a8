#pragma once
// TfrmMan_DMSJ2: chooses the user of one recipient row of the message being
// written ("Destinatarios - Añadir" or "Destinatarios - Modificar"). It works
// on the compose window's recipient row, already appended or in edit, and
// keeps the compose window disabled while it is open; closing without
// "&Aceptar" cancels the row.

#include "ui/ChildWindow.h"
#include "ui/DataControls.h"

class QPushButton;
class TfrmMan_MSJ2;

class TfrmMan_DMSJ2 : public tallora::ui::ChildWindow {
    Q_OBJECT
public:
    TfrmMan_DMSJ2(TfrmMan_MSJ2& owner, bool adding, QWidget* parent = nullptr);

    tallora::ui::LookupCombo* cbxUsuario;
    QPushButton* cmdAceptar;
    QPushButton* cmdCancelar;

    void FormCreate();
    void cmdAceptarClick();
    void cmdCancelarClick() { close(); }

private:
    TfrmMan_MSJ2& owner_;
    int USR_Ant = 0; // the row's user when the window opened
};
