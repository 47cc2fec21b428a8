/*
 * Builds the launcher's window: a grid of module buttons laid over the client area, plus one to
 * leave. modules_ pairs each module button with its program, and showing, enabling and font
 * fitting all walk that list. After a login applyRights reveals the buttons and sessionStarted
 * keeps the launcher session's number, which startModule needs to issue a hand-over token before
 * it starts a program. sessionEnded hides the buttons and closes that session.
 */
#include "launcher/ITG_MEN.h"

#include "common/SIS_TKN.h"
#include "shell/Shell.h"
#include "ui/Dialogs.h"
#include "ui/Geometry.h"

#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QMdiArea>
#include <QPushButton>

namespace tallora::launcher {

using namespace tallora;

TfrmMen_ITG::TfrmMen_ITG(QWidget* parent)
    : TfrmMen(ProgramId::Integrador, QString::fromUtf8("Tallora®"), parent) {
    setObjectName(QStringLiteral("frmMen_ITG"));
    // The buttons lie on the client area, under any child window and over the logo.
    pnlModulos = new QWidget(mdiArea()->viewport());
    pnlModulos->setObjectName(QStringLiteral("pnlModulos"));
    // The panel is in no layout of the viewport, so it gets its size only from this filter, which
    // copies the viewport's rectangle on each resize.
    mdiArea()->viewport()->installEventFilter(this);
    auto* grid = new QGridLayout(pnlModulos);
    grid->setContentsMargins(6, 4, 6, 4);
    grid->setSpacing(5);

    auto button = [this, grid](const char* name, const QString& caption, int row, int column) {
        auto* b = new QPushButton(caption, pnlModulos);
        b->setObjectName(QString::fromLatin1(name));
        b->setFixedSize(176, 80);
        QFont font = b->font();
        font.setBold(true);
        b->setFont(font);
        grid->addWidget(b, row, column);
        return b;
    };
    auto module = [this, &button](const char* name, const QString& caption, ProgramId program,
                                  int row, int column) {
        QPushButton* b = button(name, caption, row, column);
        modules_.append({b, program});
        // The program is captured by value because the click comes long after this constructor's
        // locals are gone.
        connect(b, &QPushButton::clicked, this, [this, program] { startModule(program); });
        return b;
    };
    cmdPEDIDOS =
        module("cmdPEDIDOS", QStringLiteral("Administracion de Ordenes"), ProgramId::Pedidos, 0, 0);
    cmdAuditoria = module("cmdAuditoria", QStringLiteral("Auditoria"), ProgramId::Auditoria, 0, 1);
    cmdBanco = module("cmdBanco", QStringLiteral("Banco"), ProgramId::Banco, 0, 2);
    cmdPATRIMONIO =
        module("cmdPATRIMONIO", QStringLiteral("Control de Activos"), ProgramId::Patrimonio, 0, 3);
    cmdContabildad =
        module("cmdContabildad", QStringLiteral("Contabildad"), ProgramId::Contabilidad, 1, 0);
    cmdClientes = module("cmdClientes", QStringLiteral("Clientes"), ProgramId::Clientes, 1, 1);
    cmdProveedores =
        module("cmdProveedores", QStringLiteral("Proveedores"), ProgramId::Proveedores, 1, 2);
    cmdFaturacion =
        module("cmdFaturacion", QStringLiteral("Facturacion"), ProgramId::Facturacion, 1, 3);
    cmdInventario =
        module("cmdInventario", QStringLiteral("Inventario"), ProgramId::Inventario, 2, 0);
    cmdNomina = module("cmdNomina", QStringLiteral("Nomina"), ProgramId::Nomina, 2, 1);
    cmdPERSONAL =
        module("cmdPERSONAL", QStringLiteral("Recursos Humanos"), ProgramId::Personal, 2, 2);
    cmdSeguridad = module("cmdSeguridad", QStringLiteral("Seguridad"), ProgramId::Seguridad, 2, 3);
    // Made with button and not module, so it is not in modules_: it needs no access right, and
    // showButtons and fitCaptions have to name it separately.
    cmdSalir = button("cmdSalir", QStringLiteral("Salir"), 3, 3);
    connect(cmdSalir, &QPushButton::clicked, this, &TfrmMen_ITG::cmdSalirClick);
    // Must follow the creation of all the buttons, since it reads cmdSalir and modules_.
    fitCaptions();
    showButtons(false);

    FormCreate();
    setFixedClientSize(737, 390);
}

void TfrmMen_ITG::showProgramWindow() {
    show();
    ui::centreOnDesktop(this);
}

bool TfrmMen_ITG::eventFilter(QObject* watched, QEvent* event) {
    if (watched == mdiArea()->viewport() && event->type() == QEvent::Resize)
        pnlModulos->setGeometry(mdiArea()->viewport()->rect());
    // The event is passed on even after the panel is resized, so the base class still sees it.
    return TfrmMen::eventFilter(watched, event);
}

// The captions are fixed and the buttons too: the bold font is made small
// enough for the longest caption to fit on one line.
void TfrmMen_ITG::fitCaptions() {
    QList<QPushButton*> buttons{cmdSalir};
    for (const ModuleButton& m : modules_)
        buttons << m.button;
    QFont font = cmdSalir->font();
    // A caption may use the button's width less 12 pixels: 176 - 12 = 164. Widths are measured
    // with the candidate font, not the one the buttons still have.
    auto fits = [&] {
        const QFontMetrics metrics(font);
        for (QPushButton* b : buttons)
            if (metrics.horizontalAdvance(b->text()) > b->width() - 12)
                return false;
        return true;
    };
    // Goes down half a point at a time and stops once the size is 6 or less, even if a caption is
    // still too wide. All the buttons then get the same font.
    while (!fits() && font.pointSizeF() > 6)
        font.setPointSizeF(font.pointSizeF() - 0.5);
    for (QPushButton* b : buttons)
        b->setFont(font);
}

void TfrmMen_ITG::showButtons(bool visible) {
    for (const ModuleButton& m : modules_)
        m.button->setVisible(visible);
    cmdSalir->setVisible(visible);
}

QPoint TfrmMen_ITG::loginPosition(const QSize& login) const {
    // Across, the whole window counts; down, only the logo area. A login 337 wide in a window 737
    // wide gets x = (737 - 337) / 2 = 200.
    return {ui::truncatingDiv(width() - login.width(), 2),
            ui::truncatingDiv(logoAreaSize().height() - login.height(), 2)};
}

void TfrmMen_ITG::applyRights(const UserRights& user) {
    showButtons(true);
    for (const ModuleButton& m : modules_) {
        const ProgramInfo& info = programInfo(m.program);
        // The file is looked for at each call, so a program added to or removed from the folder
        // counts from the next time rights are applied. Every button is set either way, which
        // leaves nothing over from the previous user.
        const bool present = QFileInfo(QDir(Wdir).filePath(info.executable)).isFile();
        m.button->setEnabled(user.right(info.accessColumn) && present);
    }
}

void TfrmMen_ITG::sessionStarted() {
    launcherSession_ = OpenLauncherSession(connection(), IDU_Act);
}

void TfrmMen_ITG::sessionEnded() {
    showButtons(false);
    if (launcherSession_ != 0) {
        // The member is cleared before the session is closed, so a second call, or one made during
        // the closing, finds 0 and does not close the same session twice.
        const int ended = launcherSession_;
        launcherSession_ = 0;
        CloseLauncherSession(connection(), ended);
    }
}

void TfrmMen_ITG::startModule(ProgramId program) {
    // Without an open session and its launcher row there is nothing to tie a token to, so the
    // click does nothing.
    if (!sessionOpen() || launcherSession_ == 0)
        return;
    const ProgramInfo& info = programInfo(program);
    const QString file = QDir(Wdir).filePath(info.executable);
    // Each start gets a token of its own, issued first because it goes into the new process's
    // environment. Only a ShellError from the start itself is caught and shown below.
    const QString token = IssueHandOverToken(connection(), launcherSession_, IDU_Act);
    try {
        shell::startProgram(file, {QStringLiteral("1"), QString::number(IDU_Act)},
                            {{QString::fromLatin1(HandOverVariable), token}});
    } catch (const shell::ShellError& e) {
        ui::error(e.message(), this);
    }
}

} // namespace tallora::launcher
