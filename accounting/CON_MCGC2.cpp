#include "accounting/CON_MCGC2.h"

#include "accounting/CON_MCCGC2.h"
#include "accounting/CON_MEN.h"
#include "accounting/DAT_CON.h"
#include "common/MaintenanceWindows.h"
#include "common/SIS_SMOD.h"
#include "data/Transaction.h"
#include "posting/InterDatCom.h"
#include "ui/Dialogs.h"

#include <QCloseEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>

namespace tallora::accounting {

using namespace tallora;

TfrmMan_CGC2::TfrmMan_CGC2(TfrmMen_Con& main, int classId, const QString& description,
                           QWidget* parent)
    : ChildWindow(parent), main_(main), classId_(classId),
      lines_(main.connection(), QStringLiteral("CGC_DTA"), QStringLiteral("COD_CGC")) {
    setObjectName(QStringLiteral("frmMan_CGC2"));
    setFixedClientSize(520, 380);
    data::Dataset& cgc = *main.data().CGC_DTA;
    lines_.open(classId_);
    cgc.setFilter(lines_.filter(), lines_.filterParams());

    txtCodigo = new QLineEdit(QString::number(classId_));
    txtCodigo->setReadOnly(true);
    txtClasificacion = new QLineEdit(description);
    txtClasificacion->setReadOnly(true);
    grdDatos = new ui::Grid(cgc, {{"IDN_CTC", "Cuenta No.", 140}, {"NOM_CTC", "Cuenta", 320}});
    grdDatos->setObjectName(QStringLiteral("grdDatos"));
    grdDatos->installEventFilter(this);
    auto speed = [](const QString& caption) {
        auto* b = new QToolButton;
        b->setText(caption);
        return b;
    };
    cmdAnadir = speed(QStringLiteral("Añadir"));
    cmdRemover = speed(QStringLiteral("Remover"));
    cmdModificar = speed(QStringLiteral("Modificar"));
    cmdAceptar = new QPushButton(QStringLiteral("&Aceptar"));
    cmdCancelar = new QPushButton(QStringLiteral("&Cancelar"));

    auto* header = new QFormLayout;
    header->addRow(QStringLiteral("Codigo:"), txtCodigo);
    header->addRow(QStringLiteral("Clasificacion:"), txtClasificacion);
    auto* buttons = new QHBoxLayout;
    for (QToolButton* b : {cmdAnadir, cmdRemover, cmdModificar})
        buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(cmdAceptar);
    buttons->addWidget(cmdCancelar);
    auto* layout = new QVBoxLayout(body());
    layout->addLayout(header);
    layout->addWidget(grdDatos, 1);
    layout->addLayout(buttons);

    txtCodigo->setFocusPolicy(Qt::NoFocus);
    txtClasificacion->setFocusPolicy(Qt::NoFocus);
    grdDatos->setFocus();
    grdDatos->setTabTargets(nullptr, cmdAceptar);

    connect(cmdAnadir, &QToolButton::clicked, this, [this] { cmdAnadirClick(); });
    connect(cmdRemover, &QToolButton::clicked, this, &TfrmMan_CGC2::cmdRemoverClick);
    connect(cmdModificar, &QToolButton::clicked, this, [this] { cmdModificarClick(); });
    connect(cmdAceptar, &QPushButton::clicked, this, &TfrmMan_CGC2::cmdAceptarClick);
    connect(cmdCancelar, &QPushButton::clicked, this, &TfrmMan_CGC2::cmdCancelarClick);
}

TfrmMan_CGC2::~TfrmMan_CGC2() = default;

bool TfrmMan_CGC2::eventFilter(QObject* watched, QEvent* event) {
    if (watched == grdDatos && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        switch (key->key()) {
        case Qt::Key_F5:
            cmdAnadirClick();
            return true;
        case Qt::Key_F6:
            cmdRemoverClick();
            return true;
        case Qt::Key_F7:
            cmdModificarClick();
            return true;
        default:
            break;
        }
    }
    return ChildWindow::eventFilter(watched, event);
}

TfrmMan_CCGC2* TfrmMan_CGC2::openPicker(const QString& caption) {
    auto* picker = new TfrmMan_CCGC2(main_);
    picker->setWindowTitle(caption);
    picker->setOpener(this, main_.data().CGC_DTA.get());
    showBeside(this, picker);
    return picker;
}

TfrmMan_CCGC2* TfrmMan_CGC2::cmdAnadirClick() {
    data::Dataset& cgc = *main_.data().CGC_DTA;
    cgc.append();
    cgc.setValue("COD_CGC", lines_.temporaryKey());
    cgc.setValue("COD_CTC", 0);
    return openPicker(QStringLiteral("Cuentas - Añadir"));
}

TfrmMan_CCGC2* TfrmMan_CGC2::cmdModificarClick() {
    data::Dataset& cgc = *main_.data().CGC_DTA;
    if (cgc.isEmpty()) {
        ui::info(QStringLiteral("No hay Cuentas para MODIFICAR"), this);
        return nullptr;
    }
    cgc.edit();
    return openPicker(QStringLiteral("Cuentas - Modificar"));
}

void TfrmMan_CGC2::cmdRemoverClick() {
    data::Dataset& cgc = *main_.data().CGC_DTA;
    if (cgc.isEmpty()) {
        ui::info(QStringLiteral("No hay Cuentas para REMOVER"), this);
        return;
    }
    cgc.remove(); // from the working set only
}

void TfrmMan_CGC2::cmdAceptarClick() {
    if (lines_.count() == 0) {
        ui::error(QStringLiteral("No se han registrado Cuentas"), this);
        return;
    }
    data::Connection& db = main_.connection();
    // The class's accounts and their copy, forced whatever the switches: one
    // unit of work.
    data::Transaction::retrying(db, [&] {
        lines_.save(classId_);
        MirrorDocument(db, db.databaseName(), db.mirrorDatabaseName(), QStringLiteral("DAT_CGC"),
                       QStringLiteral("CGC_DTA"), classId_, QStringLiteral("ID_CGC"),
                       QStringLiteral("COD_CGC"),
                       {{QStringLiteral("COD_CTC"), QStringLiteral("DAT_CTC"), QString(),
                         QStringLiteral("ID_CTC")}},
                       MirrorMode::LinesSameKey, data::DatasetState::Edit, true);
    });
    close();
}

void TfrmMan_CGC2::closeEvent(QCloseEvent* event) {
    ChildWindow::closeEvent(event);
    if (!event->isAccepted())
        return;
    // Whatever was not accepted goes with the working set.
    data::Dataset& cgc = *main_.data().CGC_DTA;
    if (cgc.isEditing())
        cgc.cancel();
    lines_.close();
    cgc.setFilter(StoredOnly(QStringLiteral("COD_CGC")));
    SetTableChanged(main_.connection(), QStringLiteral("CGC_DTA"));
}

} // namespace tallora::accounting
