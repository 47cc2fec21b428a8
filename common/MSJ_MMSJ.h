#pragma once
// TfrmMan_MSJ: the outbox ("Mensajes - Bandeja de Salida"), the messages the
// user sent and has not deleted from it. "&Editar" opens the message in the
// compose window; "E&liminar" takes it out of the outbox only (the recipients
// keep it).

#include "common/MSJ_Base.h"

class QAction;

class TfrmMan_MSJ : public TMessageList {
    Q_OBJECT
public:
    explicit TfrmMan_MSJ(tallora::data::Connection& connection, QWidget* parent = nullptr);

    QAction* Menu2 = nullptr;
    QPushButton* cmdEditar;
    QPushButton* cmdEliminar;

    void inicio();
    void cmdEditarClick();
    void cmdEliminarClick();
    void Buscar1Click() override;
};
