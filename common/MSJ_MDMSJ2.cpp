/*
 * Edits the user of one recipient row of a message. The combo is bound to COD_USR in the owner's
 * MSJ_DTA dataset, so the choice is read back from that row, not from the combo. FormCreate keeps
 * the user the row started with, and cmdAceptarClick compares against it before posting. The owner
 * is held by reference and has to outlive this window, which starts no insert or edit itself.
 */
#include "common/MSJ_MDMSJ2.h"

#include "common/MSJ_MMSJ2.h"
#include "ui/Dialogs.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace tallora;

TfrmMan_DMSJ2::TfrmMan_DMSJ2(TfrmMan_MSJ2& owner, bool adding, QWidget* parent)
    : ChildWindow(parent), owner_(owner) {
    setObjectName(QStringLiteral("frmMan_DMSJ2"));
    setWindowTitle(adding ? QStringLiteral("Destinatarios - Añadir")
                          : QStringLiteral("Destinatarios - Modificar"));
    setFixedClientSize(320, 80);

    cbxUsuario = new ui::LookupCombo;
    cbxUsuario->setObjectName(QStringLiteral("cbxUsuario"));
    cbxUsuario->setList(owner_.DAT_USR, QStringLiteral("ID_USR"), QStringLiteral("NMR_USR"));
    cbxUsuario->bind(owner_.MSJ_DTA, QStringLiteral("COD_USR"));
    cmdAceptar = new QPushButton(QStringLiteral("&Aceptar"));
    cmdAceptar->setObjectName(QStringLiteral("cmdAceptar"));
    cmdCancelar = new QPushButton(QStringLiteral("&Cancelar"));
    cmdCancelar->setObjectName(QStringLiteral("cmdCancelar"));

    auto* user = new QHBoxLayout;
    user->addWidget(new QLabel(QStringLiteral("Usuario:")));
    user->addWidget(cbxUsuario, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(cmdAceptar);
    bottom->addWidget(cmdCancelar);
    auto* layout = new QVBoxLayout(body());
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addLayout(user);
    layout->addStretch();
    layout->addLayout(bottom);

    connect(cmdAceptar, &QPushButton::clicked, this, &TfrmMan_DMSJ2::cmdAceptarClick);
    connect(cmdCancelar, &QPushButton::clicked, this, &TfrmMan_DMSJ2::cmdCancelarClick);
    FormCreate();
}

// Has to run before the user can change the combo. A row without a user gives 0, which no accepted
// choice equals, so such a row goes through the duplicate check.
void TfrmMan_DMSJ2::FormCreate() {
    USR_Ant = owner_.MSJ_DTA.value(QStringLiteral("COD_USR")).toInt();
}

void TfrmMan_DMSJ2::cmdAceptarClick() {
    data::Dataset& rows = owner_.MSJ_DTA;
    const int user = rows.value(QStringLiteral("COD_USR")).toInt();
    // Catches an empty COD_USR as well, since it converts to 0.
    if (user <= 0) {
        ui::error(QStringLiteral("Tiene que especificar un Usuario"), this);
        return;
    }
    // Accepting 12 on a row that held 12 skips the count, which could find this very row, and
    // leaves EST_MSJ as it was. Changing 12 to 15 counts the rows for 15 and, at zero, sets the
    // state to 1.
    if (user != USR_Ant) {
        // The message's recipients, as being edited: those of its working set.
        const int listed =
            owner_.Conexion
                .scalar(QStringLiteral(
                            "SELECT COUNT(*) FROM MSJ_DTA WHERE COD_MSJ = ? AND COD_USR = ?"),
                        {owner_.DTA_COD, user})
                .toInt();
        if (listed > 0) {
            ui::error(QStringLiteral("Este Usuario ya esta en la Lista de Destinatarios"), this);
            return;
        }
        // Another user gets the message unread, whatever the previous one did with it.
        rows.setValue(QStringLiteral("EST_MSJ"), 1);
    }
    // Both refusals return before this point, leaving the row unposted and the window open for
    // another choice.
    rows.post();
    close();
}
