#pragma once
// TfrmMan_MSJ21: the inbox ("Mensajes - Bandeja de Entrada"), the messages
// the user received and has not deleted, with the user's own state of each.
// "&Leer" shows the message and marks it read, "&Borrar" deletes it from this
// inbox only.

#include "common/MSJ_Base.h"

class TfrmMan_MSJ22;

class TfrmMan_MSJ21 : public TMessageList {
    Q_OBJECT
public:
    explicit TfrmMan_MSJ21(tallora::data::Connection& connection, QWidget* parent = nullptr);

    tallora::data::Dataset DAT_USR; // ID_USR, NMR_USR: the senders' names
    tallora::data::Dataset MSJ_EST;
    QPushButton* cmdLeer;
    QPushButton* cmdBorrar;

    // DAT_MSJ lists ID_MSJ, FCH_MSJ, HRA_MSJ, COD_USR (sender), AST_MSJ,
    // MSJ_MSJ and EST_MSJ, the recipient's state (MSJ_DTA's, not DAT_MSJ's),
    // with the looked-up NMR_USR (sender's name) and DSC_EST.
    void inicio();
    void cmdLeerClick();
    void cmdBorrarClick();
    void Buscar1Click() override;

    // The read window while it is open.
    QPointer<TfrmMan_MSJ22> readWindow;

private:
    void setRecipientState(int messageId, int state);
};
