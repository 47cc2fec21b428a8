#pragma once
// The keys of a document's line grid: F5 "Añadir", F6 "Remover", F7
// "Modificar", and, when the form asks for it, Ctrl+Tab to leave the grid
// (for "&Aceptar"). A key clicks its button only while the button is enabled.
//
//   AddLineGridKeys(grdDatos, cmdAnadir, cmdRemover, cmdModificar,
//                   [this] { cmdAceptar->setFocus(Qt::TabFocusReason); });
//
// The MDI area takes Ctrl+Tab for itself (it switches windows) in a filter on
// the whole application; while the grid has the focus the grid's keys are
// seen ahead of it, so Ctrl+Tab reaches the form.

#include <QAbstractButton>
#include <functional>

void AddLineGridKeys(QWidget* grid, QAbstractButton* add, QAbstractButton* remove,
                     QAbstractButton* modify, std::function<void()> leave = {});
