/*
 * Places message windows over their owners and runs the message list and its search. The search
 * asks its subclass for a SELECT limited to the user, adds the id or subject criterion, and opens
 * the result in its own dataset, Resultado. Choosing a result moves the list's dataset, DAT_MSJ,
 * to the same ID_MSJ. The list closes the windows that depend on it, and the search holds it by a
 * guarded pointer because either may go first.
 */
#include "common/MSJ_Base.h"

#include "common/SearchPattern.h"
#include "ui/Application.h"
#include "ui/Geometry.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QPushButton>
#include <QVBoxLayout>

using namespace tallora;

// An owner that is a child window gives its own area and geometry; a main window gives its first
// MDI area and the visible part of it. With any other owner, or no area found, the child is just
// shown, without being centred.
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
    // Measured after show(), when the child has its size in the area. A centre of (400, 300) and a
    // child of 440 by 280 put its corner at (180, 160).
    const QPoint at = over.center() - QPoint(child->width() / 2, child->height() / 2);
    ui::moveInsideArea(child, at);
}

void CloseIfOpen(QWidget* window) {
    if (window)
        window->close();
}

// ------------------------------------------------------------------ lists

TMessageList::TMessageList(data::Connection& connection, const QString& caption, QWidget* parent)
    : ListWindow(caption, connection, parent), Conexion(connection), DAT_MSJ(dataset()) {
    setMinimumSize(539, 327);
    resize(539, 327);
    // The lambda puts off the call to the pure virtual Buscar1Click until the item is used, when
    // the derived list is complete.
    Buscar1 = addPopupItem(QStringLiteral("Buscar"), [this] { Buscar1Click(); });
    useBottomButtonsRule();
}

void TMessageList::FormResize() {
    placeGridAndBottomButtons();
}

// Dependents go before the list itself. Those already destroyed have become null pointers and are
// skipped.
void TMessageList::closeEvent(QCloseEvent* event) {
    for (const QPointer<QWidget>& w : dependents_)
        CloseIfOpen(w);
    CloseIfOpen(search);
    ListWindow::closeEvent(event);
}

// ------------------------------------------------------------------ search

TMessageSearch::TMessageSearch(TMessageList& owner, QWidget* parent)
    : SearchWindow(QStringLiteral("Buscar - Mensaje"), QStringLiteral("ID. Mensaje:"), parent),
      Resultado(owner.Conexion), owner_(&owner) {
    setFixedClientSize(440, 280);

    cbxBuscarpor = new QComboBox;
    cbxBuscarpor->setObjectName(QStringLiteral("cbxBuscarpor"));
    cbxBuscarpor->addItems({QStringLiteral("ID. Mensaje"), QStringLiteral("Asunto")});
    speIDMensaje = new ui::SpinEdit;
    speIDMensaje->setObjectName(QStringLiteral("speIDMensaje"));
    // Ids start at 1, and nine digits still fit a 32-bit int.
    speIDMensaje->setBounds(1, 999999999);
    // The value box takes the subject: any text.
    txtAsunto = txtValor;
    txtAsunto->setObjectName(QStringLiteral("txtAsunto"));
    txtAsunto->setValidator(nullptr);
    txtAsunto->setMaxLength(200);
    grdDatos =
        new ui::Grid(Resultado, {{QStringLiteral("ID_MSJ"), QStringLiteral("Codigo"), 50},
                                 {QStringLiteral("FCH_MSJ"), QStringLiteral("Fecha"), 85},
                                 {QStringLiteral("HRA_MSJ"), QStringLiteral("Hora"), 65},
                                 {QStringLiteral("AST_MSJ"), QStringLiteral("Asunto"), 200}});
    grdDatos->setObjectName(QStringLiteral("grdDatos"));
    cmdSeleccionar = new QPushButton(QStringLiteral("&Seleccionar"));
    cmdSeleccionar->setObjectName(QStringLiteral("cmdSeleccionar"));

    auto* lblBuscarpor = new QLabel(QStringLiteral("Buscar por:"));
    // The two labels in one column.
    int labelWidth = lblBuscarpor->sizeHint().width();
    // Both captions are measured because cbxBuscarporClick swaps them in one label; a width taken
    // from one alone could cut the other or shift the fields.
    for (const QString& text : {QStringLiteral("ID. Mensaje:"), QStringLiteral("Asunto:")})
        labelWidth = std::max(labelWidth, lblBuscar->fontMetrics().horizontalAdvance(text));
    lblBuscarpor->setFixedWidth(labelWidth);
    lblBuscar->setFixedWidth(labelWidth);
    auto* criteria = new QHBoxLayout;
    criteria->addWidget(lblBuscarpor);
    criteria->addWidget(cbxBuscarpor, 1);
    // Leaves the width of the search button and its gap free, so the combo ends where the value
    // field below it does.
    criteria->addSpacing(cmdBuscar->sizeHint().width() + valueRow()->spacing());
    // The spin edit and the subject box share the value row; cbxBuscarporClick keeps just one of
    // them visible.
    valueRow()->insertWidget(1, speIDMensaje, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(cmdSeleccionar);
    rows()->setContentsMargins(6, 6, 6, 6);
    rows()->insertLayout(0, criteria);
    rows()->addWidget(grdDatos, 1);
    rows()->addLayout(bottom);

    connect(cbxBuscarpor, &QComboBox::activated, this, &TMessageSearch::cbxBuscarporClick);
    connect(cmdSeleccionar, &QPushButton::clicked, this, &TMessageSearch::cmdSeleccionarClick);
    FormCreate();
}

// Setting the index from code does not emit `activated`, so the handler is called here to bring
// label and fields into line with the first criterion.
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

// Parameters must follow the order of the placeholders: the user from searchBase() first, then the
// criterion. For user 7 and id 42 the list is {7, 42}, and the SQL ends in the id condition and
// the ORDER BY.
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
    // Nothing to do when the list is gone or disabled, before the first search, or when it found
    // no message. Otherwise the search stays open, so another result can be chosen.
    if (!owner_ || !owner_->isEnabled() || !Resultado.isOpen() || Resultado.isEmpty())
        return;
    owner_->DAT_MSJ.locate(QStringLiteral("ID_MSJ"), Resultado.value(QStringLiteral("ID_MSJ")));
}
