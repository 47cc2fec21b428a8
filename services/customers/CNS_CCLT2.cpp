/*
 * Shows one customer as a form of read-only boxes. The constructor formats each value of the
 * dataset's current row into its box once and keeps no reference to the dataset, so later searches
 * or moves in it do not change an open view. The boxes are also kept by column name, which is how
 * shown() finds a field's text.
 */
#include "services/customers/CNS_CCLT2.h"

#include "data/Dataset.h"
#include "data/Formats.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace tallora::customers {

using namespace tallora;

TfrmCon_CLT2::TfrmCon_CLT2(data::Dataset& customer, QWidget* parent) : ChildWindow(parent) {
    setObjectName(QStringLiteral("frmCon_CLT2"));
    setWindowTitle(QStringLiteral("Clientes - Visualizacion de Datos"));
    setFixedClientSize(640, 330);
    auto* form = new QGridLayout;
    int row = 0;
    // Adds a caption at grid column `at` and its box in the next one. `row` is captured by
    // reference, so each ++row below moves the following calls down. The grid has two pairs, 0-1
    // and 2-3; a box at column 1 with span 3 covers columns 1 to 3.
    const auto show = [&](const char* caption, const char* column, int at, int span = 1,
                          data::DisplayFormat format = data::DisplayFormat::Plain) {
        const QString name = QString::fromLatin1(column);
        auto* value = new QLineEdit;
        value->setObjectName(QStringLiteral("txt") + name);
        value->setReadOnly(true);
        value->setText(data::formatValue(customer.value(name), format));
        // A text longer than its box then shows its beginning, not its end.
        value->setCursorPosition(0);
        values_.insert(name, value);
        form->addWidget(new QLabel(QString::fromLatin1(caption)), row, at);
        form->addWidget(value, row, at + 1, 1, span);
    };
    show("Nombre:", "NOM_CLT", 0, 3);
    ++row;
    show("RNC o Cedula:", "DCL_CLT", 0);
    show("Tipo:", "TIP_CLT", 2);
    ++row;
    show("Pre. Cliente:", "PRC_CLT", 0);
    show("Limite de Credito:", "LDC_CLT", 2, 1, data::DisplayFormat::Money);
    ++row;
    show("Vendedor:", "VND_CLT", 0);
    show("Condiciones:", "CND_CLT", 2);
    ++row;
    show("Telefono1:", "TL1_CLT", 0);
    show("Direccion:", "DIR_CLT", 2);
    ++row;
    show("Telefono2:", "TL2_CLT", 0);
    show("Fax:", "FAX_CLT", 2);
    ++row;
    show("E-Mail:", "EML_CLT", 0, 3);
    ++row;
    show("Observaciones:", "OBS_CLT", 0, 3);
    form->setColumnStretch(1, 1);
    form->setColumnStretch(3, 1);

    cmdCerrar = new QPushButton(QStringLiteral("&Cerrar"));
    cmdCerrar->setObjectName(QStringLiteral("cmdCerrar"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdCerrar);
    auto* layout = new QVBoxLayout(body());
    layout->addLayout(form);
    layout->addStretch();
    layout->addLayout(buttons);
    connect(cmdCerrar, &QPushButton::clicked, this, &QWidget::close);
}

QString TfrmCon_CLT2::shown(const QString& column) const {
    // A column without a box gives a null pointer here, and the caller gets an empty string.
    const QLineEdit* value = values_.value(column);
    return value ? value->text() : QString();
}

} // namespace tallora::customers
