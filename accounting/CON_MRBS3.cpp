/*
 * Asks which outputs of a stored purchase register are wanted and produces them in turn. The form
 * holds only the register's key and no dataset, so the reports and the file writer fetch the data
 * themselves through the main window's connection. Accepting handles the ticked boxes from top to
 * bottom and then closes the form.
 */
#include "accounting/CON_MRBS3.h"

#include "accounting/CON_MEN.h"
#include "accounting/tax/DgiiFiles.h"
#include "accounting/tax/PurchaseRegister.h"
#include "common/ParameterRow.h"
#include "ui/Dialogs.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace tallora::accounting {

using namespace tallora;

TfrmMan_RBS3* OpenPurchaseRegisterPrint(TfrmMen_Con& main, int id, QWidget* list) {
    auto* print = new TfrmMan_RBS3(main, id);
    // The list is optional because the edit form opens this window after a save with no list to
    // give.
    if (list)
        print->setOpener(list);
    main.showChild(print);
    return print;
}

TfrmMan_RBS3::TfrmMan_RBS3(TfrmMen_Con& main, int id, QWidget* parent)
    : ChildWindow(parent), main_(main), id_(id) {
    setObjectName(QStringLiteral("frmMan_RBS3"));
    setWindowTitle(QStringLiteral("Registro de Compras de Bienes y Servicios - Imprimir"));
    setFixedClientSize(330, 170);
    chkDetalle = new QCheckBox(QStringLiteral("Datos en Detalle"));
    chkClasificacion = new QCheckBox(QStringLiteral("Datos Generales por Clasificacion"));
    chkArchivo = new QCheckBox(QStringLiteral("Generar Archivo Plano de Envio"));
    cmdAceptar = new QPushButton(QStringLiteral("&Aceptar"));
    cmdCancelar = new QPushButton(QStringLiteral("&Cancelar"));

    auto* rows = new QVBoxLayout(body());
    rows->addWidget(new QLabel(QStringLiteral("Que desea Imprimir?")));
    for (QCheckBox* box : {chkDetalle, chkClasificacion, chkArchivo})
        rows->addWidget(box);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdAceptar);
    buttons->addWidget(cmdCancelar);
    rows->addLayout(buttons);

    connect(cmdAceptar, &QPushButton::clicked, this, &TfrmMan_RBS3::cmdAceptarClick);
    connect(cmdCancelar, &QPushButton::clicked, this, &QWidget::close);
}

// The parameter is read again on each call, so a changed folder takes effect without reopening the
// form. It is trimmed first, so a value of blanks only counts as unset and falls back to Wdir.
QString TfrmMan_RBS3::fileFolder() const {
    const QString folder = ParameterRow(main_.connection()).documentsFolder().trimmed();
    return folder.isEmpty() ? main_.Wdir : folder;
}

void TfrmMan_RBS3::cmdAceptarClick() {
    // The boxes are independent and several may be ticked; with none the form stays open so the
    // user can choose.
    if (!chkDetalle->isChecked() && !chkClasificacion->isChecked() && !chkArchivo->isChecked()) {
        ui::error(QStringLiteral("Tiene que seleccionar alguna opcion de Impresion"), this);
        return;
    }
    // The report object is a temporary that lives until the end of the statement, so the preview
    // has to be started within the same chain. Its parent is the main window and not this form,
    // which closes at the end of the handler.
    if (chkDetalle->isChecked())
        PurchaseRegisterReport(main_.connection(), main_.Wdir, id_,
                               PurchaseRegisterReport::Kind::Detail)
            .engine()
            .preview(&main_);
    if (chkClasificacion->isChecked())
        PurchaseRegisterReport(main_.connection(), main_.Wdir, id_,
                               PurchaseRegisterReport::Kind::ByClass)
            .engine()
            .preview(&main_);
    if (chkArchivo->isChecked()) {
        // The user sends the file: say where it went, the program folder included.
        const QString path = WriteDgii606File(this, main_.connection(), id_, fileFolder());
        // The path is made absolute, as the folder setting may be relative, and shown with the
        // platform's separators: on Windows C:/docs/x appears as C:\docs\x.
        ui::info(QStringLiteral("Archivo generado: %1")
                     .arg(QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath())),
                 this);
    }
    close();
}

} // namespace tallora::accounting
