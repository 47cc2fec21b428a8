#pragma once
// TfrmMan_MSJ2: writes a new message ("Mensaje Nuevo") or edits a sent one
// ("Mensajes - Edicion", from the outbox). A DocumentEditor: the recipients
// are its lines, a working set under the temporary key DTA_COD; saving posts
// the message and moves them under it in one transaction, closing unsaved
// leaves the stored message and its recipients as they were.
//
//   auto* f = new TfrmMan_MSJ2(db);
//   f->setOpenedBy(NuevoMensaje1);
//   f->Menu2 = BandejadeSalida1;
//   f->disableWhileOpen(BandejadeSalida1);
//   f->IDU_Act = IDU_Act;
//   f->inicio1();
//   ShowOver(mainWindow, f);

#include "common/DocumentEditor.h"
#include "common/MSJ_Base.h"

class QAction;
class QLineEdit;
class TfrmMan_DMSJ2;

class TfrmMan_MSJ2 : public DocumentEditor {
    Q_OBJECT
public:
    explicit TfrmMan_MSJ2(tallora::data::Connection& connection, QWidget* parent = nullptr);

    tallora::data::Connection& Conexion;
    int DTA_COD = 0; // temporary key of the recipient rows
    int IDU_Act = 0;
    int IDA_MSJ = 0; // the message edited; 0 for a new one
    QString SIS_BD1;
    QString SIS_BD2;
    QAction* Menu2 = nullptr;

    tallora::data::Dataset DAT_USR; // ID_USR, NMR_USR
    tallora::data::Dataset MSJ_EST;
    tallora::data::Dataset DAT_MSJ; // the sender's messages; the one written is the current row
    tallora::data::Dataset MSJ_DTA; // the recipients, with the looked-up NMR_USR and DSC_EST

    tallora::ui::LineEdit* txtAsunto;
    tallora::ui::Memo* memMensaje;
    tallora::ui::Grid* grdDestinatarios;
    QToolButton* cmdAnadir;
    QToolButton* cmdModificar;
    QToolButton* cmdRemover;

    // A new message of IDU_Act.
    void inicio1();
    // The sent message IDA_MSJ, opened from `outbox` (kept disabled meanwhile
    // and re-read after a save).
    void inicio2(TMessageList* outbox);

    void cmdAnadirClick();
    void cmdModificarClick();
    void cmdRemoverClick();

    // The recipient window while it is open.
    QPointer<TfrmMan_DMSJ2> recipientWindow;

protected:
    bool checkDocument() override;
    void afterSave(int id) override;

private:
    void openLists();
    void openRecipient(bool adding);

    QPointer<TMessageList> outbox_;
};
