#include "common/MSJ_Base.h"

#include "ui/Application.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QPushButton>
#include <QVBoxLayout>

using namespace tallora;

QString ContainsPattern(const QString& text) {
    QString pattern(QLatin1Char('%'));
    for (QChar c : text) {
        if (c == QLatin1Char('!') || c == QLatin1Char('%') || c == QLatin1Char('_'))
            pattern += QLatin1Char('!');
        pattern += c;
    }
    return pattern + QLatin1Char('%');
}

void ShowOver(QWidget* owner, ui::ChildWindow* child) {
    QMdiArea* area = nullptr;
    QRect over;
    if (auto* window = qobject_cast<ui::ChildWindow*>(owner)) {
        area = window->mdiArea();
        over = window->geometry();
    } else if (auto* main = qobject_cast<QMainWindow*>(owner)) {
        area = main->findChild<QMdiArea*>();
        if (area)
            over = area->viewport()->rect();
    }
    if (!area) {
        child->show();
        return;
    }
    area->addSubWindow(child);
    child->show();
    const QPoint at = over.center() - QPoint(child->width() / 2, child->height() / 2);
    child->move(std::max(at.x(), 0), std::max(at.y(), 0));
}

void CloseIfOpen(QWidget* window) {
    if (window)
        window->close();
}

// ------------------------------------------------------------------ lists

TMessageList::TMessageList(data::Connection& connection, const QString& action1,
                           const QString& action2, QWidget* parent)
    : ChildWindow(parent), Conexion(connection), DAT_MSJ(connection) {
    setMinimumSize(539, 327);
    resize(539, 327);

    grdDatos = new ui::Grid(body());
    grdDatos->setObjectName(QStringLiteral("grdDatos"));
    grdDatos->setContextMenuPolicy(Qt::ActionsContextMenu);
    Buscar1 = new QAction(QStringLiteral("Buscar"), this);
    grdDatos->addAction(Buscar1);

    auto button = [this](const QString& text, const char* name, int width) {
        auto* b = new QPushButton(text, body());
        b->setObjectName(QString::fromLatin1(name));
        b->resize(width, 25);
        return b;
    };
    cmdPrimero = button(QStringLiteral("|<"), "cmdPrimero", 30);
    cmdAnterior = button(QStringLiteral("<"), "cmdAnterior", 30);
    cmdSiguiente = button(QStringLiteral(">"), "cmdSiguiente", 30);
    cmdUltimo = button(QStringLiteral(">|"), "cmdUltimo", 30);
    cmdPrimero->setToolTip(QStringLiteral("Primero"));
    cmdAnterior->setToolTip(QStringLiteral("Anterior"));
    cmdSiguiente->setToolTip(QStringLiteral("Siguiente"));
    cmdUltimo->setToolTip(QStringLiteral("Ultimo"));
    action1_ = button(action1, "", 75);
    action2_ = button(action2, "", 75);

    connect(cmdPrimero, &QPushButton::clicked, this, &TMessageList::cmdPrimeroClick);
    connect(cmdAnterior, &QPushButton::clicked, this, &TMessageList::cmdAnteriorClick);
    connect(cmdSiguiente, &QPushButton::clicked, this, &TMessageList::cmdSiguienteClick);
    connect(cmdUltimo, &QPushButton::clicked, this, &TMessageList::cmdUltimoClick);
    connect(Buscar1, &QAction::triggered, this, [this] { Buscar1Click(); });
}

// The rule of the list windows, on the window's outer size: the grid above,
// the buttons in one row below it, the two actions at the right.
void TMessageList::FormResize() {
    const int h = height();
    const int w = width();
    const QMargins frame = contentsMargins();
    grdDatos->setGeometry(0, 0, std::max(0, w - frame.left() - frame.right()), std::max(0, h - 69));
    int left = 8;
    for (QPushButton* b : {cmdPrimero, cmdAnterior, cmdSiguiente, cmdUltimo}) {
        b->move(left, h - 63);
        left += b->width() + 2;
    }
    action1_->move(w - 170, h - 63);
    action2_->move(w - 89, h - 63);
}

void TMessageList::resizeEvent(QResizeEvent* event) {
    ChildWindow::resizeEvent(event);
    FormResize();
}

void TMessageList::closeEvent(QCloseEvent* event) {
    for (const QPointer<QWidget>& w : dependents_)
        CloseIfOpen(w);
    CloseIfOpen(search);
    ChildWindow::closeEvent(event);
}

// ------------------------------------------------------------------ search

TMessageSearch::TMessageSearch(TMessageList& owner, QWidget* parent)
    : ChildWindow(parent), Resultado(owner.Conexion), owner_(&owner) {
    setWindowTitle(QStringLiteral("Buscar - Mensaje"));
    setFixedClientSize(440, 280);

    cbxBuscarpor = new QComboBox;
    cbxBuscarpor->setObjectName(QStringLiteral("cbxBuscarpor"));
    cbxBuscarpor->addItems({QStringLiteral("ID. Mensaje"), QStringLiteral("Asunto")});
    lblBuscar = new QLabel;
    speIDMensaje = new ui::SpinEdit;
    speIDMensaje->setObjectName(QStringLiteral("speIDMensaje"));
    speIDMensaje->setBounds(1, 999999999);
    txtAsunto = new QLineEdit;
    txtAsunto->setObjectName(QStringLiteral("txtAsunto"));
    txtAsunto->setMaxLength(200);
    txtAsunto->installEventFilter(this);
    cmdBuscar = new QPushButton(QStringLiteral("&Buscar"));
    cmdBuscar->setObjectName(QStringLiteral("cmdBuscar"));
    grdDatos =
        new ui::Grid(Resultado, {{QStringLiteral("ID_MSJ"), QStringLiteral("Codigo"), 50},
                                 {QStringLiteral("FCH_MSJ"), QStringLiteral("Fecha"), 85},
                                 {QStringLiteral("HRA_MSJ"), QStringLiteral("Hora"), 65},
                                 {QStringLiteral("AST_MSJ"), QStringLiteral("Asunto"), 200}});
    grdDatos->setObjectName(QStringLiteral("grdDatos"));
    cmdSeleccionar = new QPushButton(QStringLiteral("&Seleccionar"));
    cmdSeleccionar->setObjectName(QStringLiteral("cmdSeleccionar"));

    auto* criteria = new QGridLayout;
    criteria->addWidget(new QLabel(QStringLiteral("Buscar por:")), 0, 0);
    criteria->addWidget(cbxBuscarpor, 0, 1);
    criteria->addWidget(lblBuscar, 1, 0);
    criteria->addWidget(speIDMensaje, 1, 1);
    criteria->addWidget(txtAsunto, 1, 1);
    criteria->addWidget(cmdBuscar, 1, 2);
    criteria->setColumnStretch(1, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(cmdSeleccionar);
    auto* layout = new QVBoxLayout(body());
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addLayout(criteria);
    layout->addWidget(grdDatos, 1);
    layout->addLayout(bottom);

    connect(cbxBuscarpor, &QComboBox::activated, this, &TMessageSearch::cbxBuscarporClick);
    connect(cmdBuscar, &QPushButton::clicked, this, &TMessageSearch::cmdBuscarClick);
    connect(cmdSeleccionar, &QPushButton::clicked, this, &TMessageSearch::cmdSeleccionarClick);
    FormCreate();
}

void TMessageSearch::FormCreate() {
    cbxBuscarpor->setCurrentIndex(0);
    cbxBuscarporClick();
}

void TMessageSearch::cbxBuscarporClick() {
    const bool byId = cbxBuscarpor->currentIndex() == 0;
    lblBuscar->setText(byId ? QStringLiteral("ID. Mensaje:") : QStringLiteral("Asunto:"));
    speIDMensaje->setVisible(byId);
    txtAsunto->setVisible(!byId);
}

void TMessageSearch::cmdBuscarClick() {
    if (!owner_)
        return;
    const bool byId = cbxBuscarpor->currentIndex() == 0;
    QString sql = searchBase();
    QVariantList params{owner_->IDU_Act};
    if (byId) {
        sql += QStringLiteral(" AND DAT_MSJ.ID_MSJ = ?");
        params << speIDMensaje->value();
    } else {
        sql += QStringLiteral(" AND DAT_MSJ.AST_MSJ LIKE ? ESCAPE '!'");
        params << ContainsPattern(txtAsunto->text());
    }
    sql += QStringLiteral(" ORDER BY DAT_MSJ.ID_MSJ");
    Resultado.openQuery(sql, {.params = params});
}

void TMessageSearch::cmdSeleccionarClick() {
    if (!owner_ || !owner_->isEnabled() || !Resultado.isOpen() || Resultado.isEmpty())
        return;
    owner_->DAT_MSJ.locate(QStringLiteral("ID_MSJ"), Resultado.value(QStringLiteral("ID_MSJ")));
}

// Enter in the subject box searches.
bool TMessageSearch::eventFilter(QObject* watched, QEvent* event) {
    if (watched == txtAsunto && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            cmdBuscarClick();
            return true;
        }
    }
    return ChildWindow::eventFilter(watched, event);
}
