#pragma once
// TfrmCon_CLT2 ("Clientes - Visualizacion de Datos"): one customer of the
// customer lookup, read-only, as it was when the view opened; "&Cerrar"
// closes it.

#include "ui/ChildWindow.h"

#include <QHash>
#include <QLineEdit>
#include <QPushButton>

namespace tallora::data {
class Dataset;
}

namespace tallora::customers {

class TfrmCon_CLT2 : public tallora::ui::ChildWindow {
    Q_OBJECT
public:
    // Shows the current row of `customer` (the lookup's results).
    explicit TfrmCon_CLT2(tallora::data::Dataset& customer, QWidget* parent = nullptr);

    // The text shown for `column` (NOM_CLT, TIP_CLT, LDC_CLT, ...).
    QString shown(const QString& column) const;
    QPushButton* cmdCerrar;

private:
    QHash<QString, QLineEdit*> values_;
};

} // namespace tallora::customers
