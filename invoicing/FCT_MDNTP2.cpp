#include "invoicing/FCT_MDNTP2.h"

#include "data/Dataset.h"
#include "invoicing/FCT_MDFAC2.h"
#include "ui/Dialogs.h"

#include <QCloseEvent>

namespace tallora::invoicing {

using namespace tallora;

TfrmMan_DNTP2::TfrmMan_DNTP2(data::Dataset& note, QWidget* parent)
    : EditWindow(note, parent), DES_Ant(note.field("DES_NTP").asDouble()) {
    setObjectName(QStringLiteral("frmMan_DNTP2"));
    setWindowTitle(QStringLiteral("Modificacion Descuento"));
    setWindowFlag(Qt::Tool);
    setFixedClientSize(300, 190);

    txtUsuario = new ui::LineEdit;
    txtUsuario->setObjectName(QStringLiteral("txtUsuario"));
    txtUsuario->setMaxLength(20);
    txtUsuario->setUpperCase(true);
    txtContrasena = new QLineEdit;
    txtContrasena->setObjectName(QStringLiteral("txtContrasena"));
    txtContrasena->setMaxLength(20);
    txtContrasena->setEchoMode(QLineEdit::Password);
    txtDescuento = new ui::LineEdit;
    txtDescuento->setObjectName(QStringLiteral("txtDescuento"));
    txtDescuento->setAlignment(Qt::AlignRight);
    txtDescuento->bind(note, QStringLiteral("DES_NTP"));

    fields()->addRow(new QLabel(QStringLiteral("Para modf. el descuento introdusca:")));
    fields()->addRow(new QLabel(QStringLiteral("(De un Supervisor o Superior)")));
    fields()->addRow(QStringLiteral("Usuario:"), txtUsuario);
    fields()->addRow(QStringLiteral("Contraseña:"), txtContrasena);
    fields()->addRow(QStringLiteral("Desc. %:"), txtDescuento);

    connect(txtUsuario, &QLineEdit::returnPressed, txtContrasena, qOverload<>(&QWidget::setFocus));
    connect(txtContrasena, &QLineEdit::returnPressed, txtDescuento,
            qOverload<>(&QWidget::setFocus));
    connect(txtDescuento, &QLineEdit::returnPressed, this, [this] { cmdAceptarClick(); });
}

void TfrmMan_DNTP2::cmdAceptarClick() {
    const double percent = dataset().field("DES_NTP").asDouble();
    if (percent < 0 || percent > 100) {
        ui::error(DiscountRangeMessage, this);
        return;
    }
    if (!AuthoriseDiscount(connection(), txtUsuario->text(), txtContrasena->text(),
                           QStringLiteral("Modificacion de Descuento"), this))
        return;
    Vald = true;
    close();
}

void TfrmMan_DNTP2::closeEvent(QCloseEvent* event) {
    data::Dataset& note = dataset();
    if (!Vald && note.isEditing())
        note.setValue("DES_NTP", DES_Ant);
    EditWindow::closeEvent(event);
}

} // namespace tallora::invoicing
