/*
 * Takes the year for a new sales register straight into PAN_RBS of the pending DAT_RBS2 row, since
 * the edit box is bound to that dataset. Both buttons close the form first and open the next
 * window afterwards. The close event settles what becomes of the row: it stays in edit when a year
 * was selected, and is cancelled on any other way out.
 */
#include "accounting/CON_GRBS22.h"

#include "accounting/CON_GRBS21.h"
#include "accounting/CON_MEN.h"
#include "accounting/CON_MRBS22.h"
#include "accounting/DAT_CON.h"
#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace tallora::accounting {

using namespace tallora;

TfrmGen_RBS22::TfrmGen_RBS22(TfrmMen_Con& main, QWidget* parent)
    : ChildWindow(parent), main_(main) {
    setObjectName(QStringLiteral("frmGen_RBS22"));
    setWindowTitle(QStringLiteral("Seleccionar Periodo"));
    setFixedClientSize(300, 120);
    txtAno = new ui::LineEdit;
    txtAno->setObjectName(QStringLiteral("txtAno"));
    txtAno->setEditMask(QStringLiteral("!0000;0;_"));
    txtAno->bind(*main.data().DAT_RBS2, "PAN_RBS");
    txtAno->setFixedWidth(60);
    cmdSeleccionar = new QPushButton(QStringLiteral("&Seleccionar"));
    cmdCancelar = new QPushButton(QStringLiteral("&Cancelar"));
    auto* group = new QGroupBox(QStringLiteral("Periodo"));
    auto* year = new QHBoxLayout(group);
    year->addWidget(new QLabel(QStringLiteral("Año:")));
    year->addWidget(txtAno);
    year->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdSeleccionar);
    buttons->addWidget(cmdCancelar);
    auto* rows = new QVBoxLayout(body());
    rows->addWidget(group);
    rows->addLayout(buttons);
    connect(cmdSeleccionar, &QPushButton::clicked, this, [this] { cmdSeleccionarClick(); });
    connect(cmdCancelar, &QPushButton::clicked, this, [this] { cmdCancelarClick(); });
}

TfrmMan_RBS22* TfrmGen_RBS22::cmdSeleccionarClick() {
    // Copied to a local before close(), so that nothing after it has to read a member of this
    // form; cmdCancelarClick does the same.
    TfrmMen_Con& main = main_;
    // Closed first, so that the menu item it holds goes over to the register form.
    selected_ = true;
    // close() delivers closeEvent before it returns. With selected_ still false there, the row
    // would be cancelled before the register form could take it over.
    close();
    TfrmMan_RBS22* editor = OpenNewSalesRegister(main);
    editor->generate();
    return editor;
}

TfrmGen_RBS21* TfrmGen_RBS22::cmdCancelarClick() {
    TfrmMen_Con& main = main_;
    // selected_ is still false, so this close also cancels the pending row, and the options form
    // opens without it.
    close();
    auto* options = new TfrmGen_RBS21(main);
    options->setOpenedBy(main.VentasdeBienesyServicios1);
    main.showChild(options);
    return options;
}

void TfrmGen_RBS22::closeEvent(QCloseEvent* event) {
    ChildWindow::closeEvent(event);
    data::Dataset& rbs = *main_.data().DAT_RBS2;
    // The base handler has run by now and may have refused the close; the form then stays up and
    // still needs its row. isEditing() skips a row that is no longer pending.
    if (event->isAccepted() && !selected_ && rbs.isEditing())
        rbs.cancel();
}

} // namespace tallora::accounting
