/*
 * Lets a discount percentage of an open document change only on a supervisor's word. The
 * percentage box is bound to the document, so the typed value is there at once; the form keeps the
 * earlier one in DES_Ant and closeEvent() restores it unless Vald was set. cmdAceptarClick() sets
 * Vald after the range test and AuthoriseDiscount() have both passed. All checks of the process
 * share the pace held by DiscountPace().
 */
#include "invoicing/FCT_MDFAC2.h"

#include "common/ENC_DAT.h"
#include "common/INC_SEG.h"
#include "common/SIS_SMOD.h"
#include "data/Command.h"
#include "data/Dataset.h"
#include "ui/Dialogs.h"

#include <QCloseEvent>
#include <QLabel>
#include <QRegularExpressionValidator>

namespace tallora::invoicing {

using namespace tallora;

// A const at namespace scope is local to its file by default; the extern declaration in the header
// is what lets other files link to this one.
const QString DiscountRangeMessage =
    QStringLiteral("El Porcentaje de Descuento tiene que estar entre 0 y 100");

// The local static is created on the first call and then shared, so a refusal in one form also
// counts for the next form opened.
LoginPace& DiscountPace() {
    static LoginPace pace;
    return pace;
}

// Missing input is refused before the pace is touched, so an empty box costs no waiting turn.
bool AuthoriseDiscount(data::Connection& db, const QString& login, const QString& password,
                       const QString& logText, QWidget* parent) {
    if (login.isEmpty()) {
        ui::info(QStringLiteral("Tiene que introducir un nombre de usuario"), parent);
        return false;
    }
    if (password.isEmpty()) {
        ui::error(QStringLiteral("Tiene que introducir una Contrasena"), parent);
        return false;
    }
    LoginPace& pace = DiscountPace();
    // Waits before the query, so the delay comes ahead of any answer about the login.
    pace.waitTurn();
    data::Command users(db, QStringLiteral("SELECT ID_USR, USN_USR, CNT_USR, COD_USG FROM DAT_USR "
                                           "WHERE USN_USR = ? ORDER BY ID_USR"));
    users.bind(login).exec();
    // Several rows may carry the same login. They are tried in ID_USR order, and the first whose
    // password matches settles the matter, whether its group is accepted or not.
    while (users.next()) {
        if (!PasswordMatches(users.value(2).toString(), password))
            continue;
        // Groups 1 and 2 pass and 3 is refused. A correct password of too low a group still counts
        // as a refusal for the pace.
        if (users.value(3).toInt() > 2) {
            pace.refused();
            ui::warning(QStringLiteral("El Usuario: ") + users.value(1).toString() +
                            QStringLiteral(", no tiene los privilegios suficientes para relizar "
                                           "esta accion"),
                        parent);
            return false;
        }
        pace.accepted();
        WriteUserLog(db, users.value(0).toInt(), logText);
        return true;
    }
    // Reached by an unknown login and by a wrong password alike, with one message for both.
    pace.refused();
    ui::info(QStringLiteral("Nombre de Usuario Y/O Contraseña Incorrecto"), parent);
    return false;
}

// DES_Ant is taken before the box is bound, while the document still holds the earlier percentage.
// It reads the parameter, as field_ is initialised after it.
DiscountAuthorisation::DiscountAuthorisation(data::Dataset& document, const QString& percentField,
                                             const QString& logText, QWidget* parent)
    : EditWindow(document, parent), DES_Ant(document.field(percentField).asDouble()),
      field_(percentField), logText_(logText) {
    setWindowTitle(QStringLiteral("Modificacion Descuento"));
    setWindowFlag(Qt::Tool);
    setFixedClientSize(300, 190);

    txtUsuario = new ui::LineEdit;
    txtUsuario->setObjectName(QStringLiteral("txtUsuario"));
    txtUsuario->setMaxLength(20);
    // Login names are kept in capitals.
    txtUsuario->setUpperCase(true);
    txtContrasena = new QLineEdit;
    txtContrasena->setObjectName(QStringLiteral("txtContrasena"));
    txtContrasena->setMaxLength(20);
    txtContrasena->setEchoMode(QLineEdit::Password);
    txtDescuento = new ui::LineEdit;
    txtDescuento->setObjectName(QStringLiteral("txtDescuento"));
    txtDescuento->setAlignment(Qt::AlignRight);
    txtDescuento->bind(document, field_);
    // A percentage outside 0..100, below 0 too, is refused by "&Aceptar" in its own words.
    txtDescuento->setNegativeAllowed(true);

    fields()->addRow(new QLabel(QStringLiteral("Para modf. el descuento introdusca:")));
    fields()->addRow(new QLabel(QStringLiteral("(De un Supervisor o Superior)")));
    fields()->addRow(QStringLiteral("Usuario:"), txtUsuario);
    fields()->addRow(QStringLiteral("Contraseña:"), txtContrasena);
    fields()->addRow(QStringLiteral("Desc. %:"), txtDescuento);

    // Enter walks from login to password to percentage, and in the last box acts as "&Aceptar".
    connect(txtUsuario, &QLineEdit::returnPressed, txtContrasena, qOverload<>(&QWidget::setFocus));
    connect(txtContrasena, &QLineEdit::returnPressed, txtDescuento,
            qOverload<>(&QWidget::setFocus));
    connect(txtDescuento, &QLineEdit::returnPressed, this, [this] { cmdAceptarClick(); });
}

void DiscountAuthorisation::cmdAceptarClick() {
    // A percentage outside 0..100 would make a negative net or a discount
    // larger than the work: refused before anyone is asked.
    const double percent = dataset().field(field_).asDouble();
    // Both ends are allowed: 0 and 100 pass, -1 and 100.5 are refused.
    if (percent < 0 || percent > 100) {
        ui::error(DiscountRangeMessage, this);
        return;
    }
    if (!AuthoriseDiscount(connection(), txtUsuario->text(), txtContrasena->text(), logText_, this))
        return;
    // Must be set before close(), which runs closeEvent() at once and would otherwise put the
    // earlier percentage back.
    Vald = true;
    close();
}

// With 5 stored and 15 typed, closing without authorisation writes 5 again. A document no longer
// in insert or edit state is left as it is.
void DiscountAuthorisation::closeEvent(QCloseEvent* event) {
    data::Dataset& document = dataset();
    if (!Vald && document.isEditing())
        document.setValue(field_, DES_Ant);
    EditWindow::closeEvent(event);
}

// A COD_TIP other than 2 means services, for the field and the log text alike. The base arguments
// read the parameter, because the member of the same name is not yet initialised.
TfrmMan_DFAC2::TfrmMan_DFAC2(data::Dataset& invoice, int COD_TIP, QWidget* parent)
    : DiscountAuthorisation(
          invoice, COD_TIP == 2 ? QStringLiteral("DES21_FAC") : QStringLiteral("DES_FAC"),
          COD_TIP == 2 ? QStringLiteral("Modificacion de Descuento a Repuestos de Cotizacion")
                       : QStringLiteral("Modificacion de Descuento a Servicios de Cotizacion"),
          parent),
      COD_TIP(COD_TIP) {
    setObjectName(QStringLiteral("frmMan_DFAC2"));
}

} // namespace tallora::invoicing
