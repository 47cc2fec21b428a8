/*
 * Edits one message and its recipient rows as a single document on top of DocumentEditor.
 * inicio1() or inicio2() is called once the caller has set IDU_Act (and IDA_MSJ for an edit); both
 * open the lists, put DAT_MSJ on a row in append or edit, register MSJ_DTA as the line set and
 * open the document. The line buttons then start, change or remove rows of MSJ_DTA, with
 * TfrmMan_DMSJ2 choosing the user. checkDocument() and afterSave() are the steps this class adds
 * to the base's saving.
 */
#include "common/MSJ_MMSJ2.h"

#include "common/MSJ_MDMSJ2.h"
#include "common/SIS_SMOD.h"
#include "data/DataError.h"
#include "ui/Application.h"
#include "ui/Dialogs.h"

#include <QCloseEvent>
#include <QDate>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QTime>
#include <QVBoxLayout>

using namespace tallora;

TfrmMan_MSJ2::TfrmMan_MSJ2(data::Connection& connection, QWidget* parent)
    // The base keeps a reference to DAT_MSJ and uses it once the form is built.
    : DocumentEditor(DAT_MSJ, QStringLiteral("ID_MSJ"), parent), Conexion(connection),
      DAT_USR(connection), MSJ_EST(connection), DAT_MSJ(connection), MSJ_DTA(connection) {
    setObjectName(QStringLiteral("frmMan_MSJ2"));
    setWindowTitle(QStringLiteral("Mensaje Nuevo"));
    setFixedClientSize(460, 310);

    txtAsunto = new ui::LineEdit;
    txtAsunto->setObjectName(QStringLiteral("txtAsunto"));
    // Subject and text are bound to fields of DAT_MSJ, which is why checkDocument() reads the
    // dataset and not the controls.
    txtAsunto->bind(DAT_MSJ, QStringLiteral("AST_MSJ"));
    memMensaje = new ui::Memo;
    memMensaje->setObjectName(QStringLiteral("memMensaje"));
    memMensaje->bind(DAT_MSJ, QStringLiteral("MSJ_MSJ"));
    // Neither column is stored in MSJ_DTA: both are lookup fields that openLists() adds before the
    // dataset is opened.
    grdDestinatarios =
        new ui::Grid(MSJ_DTA, {{QStringLiteral("NMR_USR"), QStringLiteral("Usuario"), 180},
                               {QStringLiteral("DSC_EST"), QStringLiteral("Estado"), 70}});
    grdDestinatarios->setObjectName(QStringLiteral("grdDestinatarios"));

    // The line buttons, "Modificar" before "Remover", without keys.
    const LineButtons lineButtons = MakeLineButtons(
        this, nullptr, [this] { cmdAnadirClick(); }, [this] { cmdRemoverClick(); },
        [this] { cmdModificarClick(); });
    cmdAnadir = lineButtons.add;
    cmdModificar = lineButtons.modify;
    cmdRemover = lineButtons.remove;

    auto* fields = new QGridLayout;
    fields->addWidget(new QLabel(QStringLiteral("Asunto:")), 0, 0);
    fields->addWidget(txtAsunto, 0, 1);
    fields->addWidget(new QLabel(QStringLiteral("Mensaje:")), 1, 0, Qt::AlignTop);
    fields->addWidget(memMensaje, 1, 1);
    fields->addWidget(new QLabel(QStringLiteral("Destinatarios:")), 2, 0, Qt::AlignTop);
    auto* recipients = new QHBoxLayout;
    recipients->addWidget(grdDestinatarios, 1);
    auto* recipientButtons = new QVBoxLayout;
    for (QToolButton* b : {cmdAnadir, cmdModificar, cmdRemover}) {
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        recipientButtons->addWidget(b);
    }
    recipientButtons->addStretch();
    recipients->addLayout(recipientButtons);
    fields->addLayout(recipients, 2, 1);
    // The spare height is shared 3 to 2 between the text and the recipients; the subject row gets
    // none.
    fields->setRowStretch(1, 3);
    fields->setRowStretch(2, 2);
    this->fields()->addRow(fields);
}

// Shared by both ways of opening. DAT_USR and MSJ_EST are opened first, as they are the sources of
// the lookup fields, and MSJ_DTA gets those fields while still closed; inicio1() and inicio2()
// open it afterwards.
void TfrmMan_MSJ2::openLists() {
    DAT_USR.openQuery(
        QStringLiteral("SELECT ID_USR, NMR_USR FROM DAT_USR ORDER BY NMR_USR, ID_USR"));
    MSJ_EST.openTable(QStringLiteral("MSJ_EST"));
    MSJ_DTA.addLookupField(QStringLiteral("NMR_USR"), {QStringLiteral("COD_USR")}, DAT_USR,
                           {QStringLiteral("ID_USR")}, QStringLiteral("NMR_USR"));
    MSJ_DTA.addLookupField(QStringLiteral("DSC_EST"), {QStringLiteral("EST_MSJ")}, MSJ_EST,
                           {QStringLiteral("ID_EST")}, QStringLiteral("DSC_EST"));
    // Only the message written is needed of the sender's messages.
    DAT_MSJ.openTable(
        QStringLiteral("DAT_MSJ"),
        {.filter = QStringLiteral("COD_USR = ? AND ID_MSJ = ?"), .params = {IDU_Act, IDA_MSJ}});
}

void TfrmMan_MSJ2::inicio1() {
    setWindowTitle(QStringLiteral("Mensaje Nuevo"));
    // Set before openLists(), which filters DAT_MSJ by it; the row of a new message comes from
    // append() below.
    IDA_MSJ = 0;
    openLists();
    DAT_MSJ.append();
    DAT_MSJ.setValue(QStringLiteral("FCH_MSJ"), QDate::currentDate());
    DAT_MSJ.setValue(QStringLiteral("HRA_MSJ"), TimeText(QTime::currentTime()));
    DAT_MSJ.setValue(QStringLiteral("COD_USR"), IDU_Act);
    DAT_MSJ.setValue(QStringLiteral("AST_MSJ"), QString());
    DAT_MSJ.setValue(QStringLiteral("MSJ_MSJ"), QString());
    // State 1 is the one the outbox filters on, so the saved message appears there.
    DAT_MSJ.setValue(QStringLiteral("EST_MSJ"), 1);
    // Nothing until openDocument() shows the working set.
    MSJ_DTA.openTable(QStringLiteral("MSJ_DTA"),
                      {.filter = QStringLiteral("COD_MSJ = ?"), .params = {0}});
    addLineSet(MSJ_DTA, QStringLiteral("MSJ_DTA"), QStringLiteral("COD_MSJ"));
    openDocument();
    DTA_COD = temporaryKey();
}

void TfrmMan_MSJ2::inicio2(TMessageList* outbox) {
    setWindowTitle(QStringLiteral("Mensajes - Edicion"));
    outbox_ = outbox;
    setOpener(outbox);
    openLists();
    // The message may have been removed since the outbox last read its rows. Throwing here comes
    // before edit() and the line set, so no work starts on an empty dataset.
    if (DAT_MSJ.isEmpty())
        throw data::DataError(QStringLiteral("El mensaje %1 ya no existe").arg(IDA_MSJ));
    DAT_MSJ.edit();
    // Nothing until openDocument() shows the working set.
    MSJ_DTA.openTable(QStringLiteral("MSJ_DTA"),
                      {.filter = QStringLiteral("COD_MSJ = ?"), .params = {0}});
    addLineSet(MSJ_DTA, QStringLiteral("MSJ_DTA"), QStringLiteral("COD_MSJ"));
    openDocument();
    DTA_COD = temporaryKey();
}

// Expects MSJ_DTA to be already on the row being added or edited, since the window works on that
// row; `adding` tells it which of the two it is. recipientWindow is a QPointer and becomes null by
// itself when the window is destroyed.
void TfrmMan_MSJ2::openRecipient(bool adding) {
    auto* window = new TfrmMan_DMSJ2(*this, adding);
    recipientWindow = window;
    showLineDialog(window, MSJ_DTA);
}

void TfrmMan_MSJ2::cmdAnadirClick() {
    startNewLine(MSJ_DTA);
    // The row starts with user 0 and gets its real user in the window opened below.
    MSJ_DTA.setValue(QStringLiteral("COD_USR"), 0);
    // A recipient starts in state 1, counted as unread by the main window; the inbox later sets 2
    // on reading and 3 on deleting.
    MSJ_DTA.setValue(QStringLiteral("EST_MSJ"), 1);
    openRecipient(true);
}

void TfrmMan_MSJ2::cmdModificarClick() {
    if (startLineEdit(MSJ_DTA, QStringLiteral("No hay Destinatarios para MODIFICAR")))
        openRecipient(false);
}

void TfrmMan_MSJ2::cmdRemoverClick() {
    removeLine(MSJ_DTA, QStringLiteral("No hay Destinatarios para REMOVER"),
               QStringLiteral("Esta seguro que quiere eleminar este Destinatario de la Lista?"));
}

// Tests subject, text and recipients in that order and stops at the first one missing, so the user
// sees one error at a time. Blanks do not count: a subject of three spaces trims to an empty text
// and is refused. The trimming is only for the test, and the field keeps what was typed.
bool TfrmMan_MSJ2::checkDocument() {
    if (DAT_MSJ.value(QStringLiteral("AST_MSJ")).toString().trimmed().isEmpty()) {
        ui::error(QStringLiteral("Tiene que especificar un Asunto"), this);
        return false;
    }
    if (DAT_MSJ.value(QStringLiteral("MSJ_MSJ")).toString().trimmed().isEmpty()) {
        ui::error(QStringLiteral("Tiene que escribir un Mensaje"), this);
        return false;
    }
    if (MSJ_DTA.isEmpty()) {
        ui::error(QStringLiteral("Tiene que especificar un Destinatario"), this);
        return false;
    }
    return true;
}

// A new message has IDA_MSJ 0 until this point and takes its stored key here. The outbox reads
// through a DAT_MSJ of its own, so it needs the requery to show the saved changes. outbox_ is null
// for a message started with inicio1(), and also once the outbox has been destroyed.
void TfrmMan_MSJ2::afterSave(int id) {
    IDA_MSJ = id;
    if (outbox_)
        outbox_->DAT_MSJ.requery();
}
