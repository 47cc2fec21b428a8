#pragma once
// A save (or delete) that meets a deadlock runs again (Transaction::retrying)
// and must then write exactly what one clean run writes. SweepDeadlocks checks
// it for every statement of the action: it runs the action once clean, then
// once for each k with the k-th statement run inside a transaction failing, the
// first time only, with the server's deadlock error (1213), and compares both
// databases after each run with the clean run's.
//
//   SweepDeadlocks({.name = "entrada",
//                   .reset = [&] { TearDown(); SetUp(); },
//                   .prepare = [&] { form = newEntry(); ... },
//                   .act = [&] { form->cmdAceptarClick(); },
//                   .connection = [&]() -> data::Connection& { return p->connection(); }});
//
// Rows are compared as text over every table the action's statements name in
// either database, every column but those that differ whatever the save does:
// the random change stamp COD_EDM, times (HRA_), and any column two clean runs
// did not agree on. Keys the
// server hands out (auto-increment) are put back before each run and before
// the retry, so that a retried insert gets the key the clean run got.
// A difference is reported with ADD_FAILURE, naming k and the statement.

#include "data/Connection.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace tallora::testing {

struct DeadlockSweepCase {
    QString name;
    std::function<void()> reset;   // the fixture's starting state (rows and program)
    std::function<void()> prepare; // the document as the user leaves it before the action
    std::function<void()> act;     // the save or the delete, as the user runs it
    // The connection the action runs on (asked for after prepare).
    std::function<data::Connection&()> connection;
};

// How many statements the action ran inside transactions (the k swept).
int SweepDeadlocks(const DeadlockSweepCase& sweep);

} // namespace tallora::testing
