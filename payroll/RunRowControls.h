#pragma once
// What the editors of one row of a run (a line, a deduction, an adjustment)
// build alike: the employee list of a database, a scratch row the boxes work
// on, a money box bound to it and the row of buttons under the boxes.

#include "data/Connection.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QString>
#include <initializer_list>
#include <memory>

namespace tallora::data {
class Dataset;
}
namespace tallora::ui {
class LineEdit;
}

namespace tallora::payroll {

// ID_EMP and EMP_NMN (name and surname) of `database`'s employees, by name.
std::unique_ptr<tallora::data::Dataset> EmployeeList(tallora::data::Connection& db,
                                                     const QString& database);
// A row of `table` that is never posted: the boxes work on it, the run
// writes what it holds.
std::unique_ptr<tallora::data::Dataset> ScratchRow(tallora::data::Connection& db,
                                                   const char* table);
tallora::ui::LineEdit* MoneyBox(tallora::data::Dataset& row, const QString& field);
// The buttons right-aligned in one row.
QHBoxLayout* Buttons(std::initializer_list<QPushButton*> buttons);

} // namespace tallora::payroll
