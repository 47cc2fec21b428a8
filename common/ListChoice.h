#pragma once
// ListChoice: the frame of the windows that choose one row to start from (the
// invoice a note starts from, the order an invoice bills, the kept product a
// line takes): a read-only grid over the window's own query, "&Seleccionar"
// (and, where the window says so, a double click or Enter on a row) and,
// where it has one, "&Cancelar". A window declares its query, its columns and
// its size, and says in choose() what the chosen row starts.
//
//   : ListChoice(main.connection(), {.objectName = "frmGen_NTD", .caption = "Seleccionar Factura",
//                                    .sql = ..., .columns = {...}}, parent)

#include "data/Dataset.h"
#include "ui/ChildWindow.h"
#include "ui/DataControls.h"

#include <QPushButton>
#include <QSize>
#include <memory>

namespace tallora::data {
class Connection;
}

class ListChoice : public tallora::ui::ChildWindow {
    Q_OBJECT
public:
    ~ListChoice() override;

    tallora::ui::Grid* grdDatos;
    QPushButton* cmdSeleccionar;
    QPushButton* cmdCancelar = nullptr; // null in a window without it
    tallora::data::Dataset& list() const { return *list_; }

protected:
    struct Settings {
        QString objectName = {};
        QString caption = {};
        QSize size = {760, 360};
        QString sql = {};
        tallora::data::QueryOptions query = {};
        QList<tallora::data::GridColumn> columns = {};
        QString gridName = QStringLiteral("grdDatos");
        bool chooseOnRow = true;  // a double click or Enter on a row chooses it
        bool cancelButton = true; // "&Cancelar", which closes the window
    };
    ListChoice(tallora::data::Connection& db, const Settings& settings, QWidget* parent);

    // "&Seleccionar": what the current row starts.
    virtual void choose() = 0;

private:
    std::unique_ptr<tallora::data::Dataset> list_;
};
