/*
 * Builds the choosing window from its Settings. The query is opened on the window's own dataset,
 * the grid is put over that dataset, and then the buttons are connected. The click and, where
 * enabled, the chosen row both end in choose(), which the concrete window supplies.
 */
#include "common/ListChoice.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

using namespace tallora;

ListChoice::ListChoice(data::Connection& db, const Settings& s, QWidget* parent)
    : ChildWindow(parent), list_(std::make_unique<data::Dataset>(db)) {
    if (!s.objectName.isEmpty())
        setObjectName(s.objectName);
    setWindowTitle(s.caption);
    setClientSize(s.size.width(), s.size.height());
    list_->openQuery(s.sql, s.query);
    grdDatos = new ui::Grid(*list_, s.columns);
    grdDatos->setObjectName(s.gridName);
    cmdSeleccionar = new QPushButton(QStringLiteral("&Seleccionar"));
    cmdSeleccionar->setObjectName(QStringLiteral("cmdSeleccionar"));
    // choose() is pure virtual here, so it is called from a lambda at click time, when the derived
    // window is complete, and must not be called from this constructor.
    connect(cmdSeleccionar, &QPushButton::clicked, this, [this] { choose(); });
    if (s.chooseOnRow)
        connect(grdDatos, &ui::Grid::rowChosen, this, [this] { choose(); });
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdSeleccionar);
    if (s.cancelButton) {
        cmdCancelar = new QPushButton(QStringLiteral("&Cancelar"));
        cmdCancelar->setObjectName(QStringLiteral("cmdCancelar"));
        connect(cmdCancelar, &QPushButton::clicked, this, &QWidget::close);
        buttons->addWidget(cmdCancelar);
    }
    auto* layout = new QVBoxLayout(body());
    layout->addWidget(grdDatos);
    layout->addLayout(buttons);
}

ListChoice::~ListChoice() = default;
