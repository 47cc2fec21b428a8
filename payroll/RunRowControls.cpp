/*
 * Supplies small building blocks for forms that edit one row of a run: an employee list, a scratch
 * row, a money box and a button row. A form creates the scratch row first and binds boxes to it by
 * field name, so the row has to outlive the boxes.
 */
#include "payroll/RunRowControls.h"

#include "data/Dataset.h"
#include "data/Formats.h"
#include "ui/DataControls.h"

namespace tallora::payroll {

using namespace tallora;
using data::Connection;

std::unique_ptr<data::Dataset> EmployeeList(Connection& db, const QString& database) {
    auto set = std::make_unique<data::Dataset>(db);
    set->openQuery(QStringLiteral("SELECT ID_EMP, CONCAT(NOM_EMP, ' ', APE_EMP) AS EMP_NMN FROM "
                                  "%1 ORDER BY EMP_NMN")
                       .arg(Connection::qualified(database, QStringLiteral("DAT_EMP"))));
    return set;
}

// The filter 1 = 0 matches no row, so the dataset opens with the table's columns and no data;
// append then gives the boxes one row to fill.
std::unique_ptr<data::Dataset> ScratchRow(Connection& db, const char* table) {
    auto set = std::make_unique<data::Dataset>(db);
    set->openTable(QString::fromLatin1(table), {.filter = QStringLiteral("1 = 0")});
    set->append();
    return set;
}

ui::LineEdit* MoneyBox(data::Dataset& row, const QString& field) {
    auto* box = new ui::LineEdit;
    box->setDisplayFormat(data::DisplayFormat::Money);
    box->setAlignment(Qt::AlignRight);
    box->bind(row, field);
    return box;
}

QHBoxLayout* Buttons(std::initializer_list<QPushButton*> buttons) {
    auto* layout = new QHBoxLayout;
    layout->addStretch();
    for (QPushButton* b : buttons)
        layout->addWidget(b);
    return layout;
}

} // namespace tallora::payroll
