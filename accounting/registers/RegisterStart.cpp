/*
 * Lays out a small fixed-size form that names a register in its question and offers two buttons,
 * leaving what they do to the forms derived from it.
 */
#include "accounting/registers/RegisterStart.h"

#include "accounting/CON_MRGM2.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace tallora::accounting {

using namespace tallora;

RegisterOptions::RegisterOptions(const QString& objectName, const QString& registerName,
                                 QWidget* parent)
    : ChildWindow(parent) {
    setObjectName(objectName);
    setWindowTitle(QStringLiteral("Generacion - Opciones"));
    setFixedClientSize(330, 120);
    // Both buttons are made without a parent; they get one when `buttons` joins `rows`, the layout
    // of body(), and that widget then owns them.
    cmdPeriodo = new QPushButton(QStringLiteral("En Base a un &Periodo"));
    cmdBlanco = new QPushButton(QStringLiteral("En &Blanco"));
    auto* rows = new QVBoxLayout(body());
    auto* question =
        new QLabel(QStringLiteral("Como desea generar el Registro de\n%1?").arg(registerName));
    question->setAlignment(Qt::AlignCenter);
    rows->addWidget(question);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdPeriodo);
    buttons->addWidget(cmdBlanco);
    rows->addLayout(buttons);
}

} // namespace tallora::accounting
