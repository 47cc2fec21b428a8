/*
 * Builds a fixed-size window of read-only fields in the constructor and fills them in
 * setMessage(). The two steps are separate: the window starts empty, and the inbox passes in the
 * values of its current row before showing it. It reads and writes no data itself; marking the
 * message as read is left to the inbox.
 */
#include "common/MSJ_MMSJ22.h"

#include "data/Formats.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfrmMan_MSJ22::TfrmMan_MSJ22(QWidget* parent) : ChildWindow(parent) {
    setObjectName(QStringLiteral("frmMan_MSJ22"));
    setWindowTitle(QStringLiteral("Mensajes - Lectura"));
    setFixedClientSize(440, 290);

    // Makes a line edit without a parent; it gets one when the grid holding it is added to the
    // layout of body().
    auto readOnly = [](const char* name) {
        auto* edit = new QLineEdit;
        edit->setObjectName(QString::fromLatin1(name));
        edit->setReadOnly(true);
        return edit;
    };
    txtEnviadopor = readOnly("txtEnviadopor");
    txtFecha = readOnly("txtFecha");
    txtHora = readOnly("txtHora");
    txtAsunto = readOnly("txtAsunto");
    memMensaje = new QPlainTextEdit;
    memMensaje->setObjectName(QStringLiteral("memMensaje"));
    memMensaje->setReadOnly(true);
    cmdAceptar = new QPushButton(QStringLiteral("&Aceptar"));
    cmdAceptar->setObjectName(QStringLiteral("cmdAceptar"));

    auto* fields = new QGridLayout;
    fields->addWidget(new QLabel(QStringLiteral("Enviado por:")), 0, 0);
    // The grid has four columns because date and time share a row; the sender, subject and text
    // span the three after the label.
    fields->addWidget(txtEnviadopor, 0, 1, 1, 3);
    fields->addWidget(new QLabel(QStringLiteral("Fecha:")), 1, 0);
    fields->addWidget(txtFecha, 1, 1);
    fields->addWidget(new QLabel(QStringLiteral("Hora:")), 1, 2);
    fields->addWidget(txtHora, 1, 3);
    fields->addWidget(new QLabel(QStringLiteral("Asunto:")), 2, 0);
    fields->addWidget(txtAsunto, 2, 1, 1, 3);
    fields->addWidget(new QLabel(QStringLiteral("Mensaje:")), 3, 0, Qt::AlignTop);
    fields->addWidget(memMensaje, 3, 1, 1, 3);
    // Only the text row stretches, so it takes the height the others leave.
    fields->setRowStretch(3, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(cmdAceptar);
    auto* layout = new QVBoxLayout(body());
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addLayout(fields, 1);
    layout->addLayout(bottom);

    connect(cmdAceptar, &QPushButton::clicked, this, &TfrmMan_MSJ22::cmdAceptarClick);
}

// The date is formatted here, while the time arrives as text and is shown unchanged.
void TfrmMan_MSJ22::setMessage(const QString& sender, const QDate& date, const QString& time,
                               const QString& subject, const QString& text) {
    txtEnviadopor->setText(sender);
    txtFecha->setText(tallora::data::formatDate(date));
    txtHora->setText(time);
    txtAsunto->setText(subject);
    // Set as plain text, so a message containing "<b>" shows those characters instead of bold
    // type.
    memMensaje->setPlainText(text);
}
