#pragma once
// The workshop programs as the tests start them, and the rows they work on:
// orders with their lines, vehicles, workers with their rates, each written
// in one call with named values.

#include "common/INC_SEG.h"
#include "common/Program.h"
#include "data/Connection.h"
#include "testing/Fixtures.h"
#include "testing/RunningProgram.h"
#include "testing/TestInstallation.h"
#include "workshop/ADJ_MEN.h"
#include "workshop/ADT_MEN.h"
#include "workshop/DAT_ADJ.h"
#include "workshop/DAT_ADT.h"

#include <QCoreApplication>
#include <QDate>
#include <QLineEdit>
#include <QTabWidget>
#include <array>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

using namespace tallora::workshop;

namespace workshop_tests {

using Mecanica = tallora::testing::RunningProgram<TfrmMen_ADT, TADT_Dat>;
using Pedidos = tallora::testing::RunningProgram<TfrmMen_ADJ, TADJ_Dat>;

inline tallora::data::Connection& db() {
    return tallora::testing::TestInstallation::get().connection();
}

inline QString mirror(const QString& table) {
    return tallora::data::Connection::qualified(
        tallora::testing::TestInstallation::get().mirrorDatabase(), table);
}

inline int count(const QString& sql, const QVariantList& params = {}) {
    return db().scalar(sql, params).toInt();
}

inline void flush() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Every workshop table and what the tests add beside them, in both databases.
inline void ClearWorkshop() {
    tallora::testing::TestInstallation::get().clearTables(
        {"DAT_ORD", "ORD_DTA", "DAT_ORD2", "ORD2_DTA", "DAT_AJR", "AJR_DTA", "DAT_VHC", "DAT_MCV",
         "DAT_MDL", "DAT_CLT", "DAT_FAC", "PGS_DTA", "DAT_SPT", "USR_BTR", "DAT_SMOD", "DAT_TKN",
         "DAT_SES", "DAT_TWS"});
    db().exec("UPDATE DAT_PMT SET CON_PMT = 1, EBD_PMT = 1, CGM_PMT = 0");
    db().exec("UPDATE DAT_OPMT SET CADR_PMT = 0, CDDR_PMT = 0");
}

using tallora::testing::AddOrder;
using tallora::testing::AddVehicle;

// A line of the order: class, quantity and the pieces for positions 1 to 6.
inline void AddLine(int order, int lineClass, double quantity, std::array<double, 6> pieces = {}) {
    db().exec("INSERT INTO ORD_DTA (COD_ORD, CTD_ORD, COD_CLF, DSC_ATR, ADR_ORD, DDR_ORD, "
              "PDR_ORD, PTR_ORD, BDR_ORD, LDR_ORD) VALUES (?, ?, ?, 'Trabajo', ?, ?, ?, ?, ?, ?)",
              {order, quantity, lineClass, pieces[0], pieces[1], pieces[2], pieces[3], pieces[4],
               pieces[5]});
}

struct NewWorker {
    QString name;
    std::vector<std::pair<int, QString>> rates = {}; // position and VAL_PSC
    bool enabled = true;
    int twin = 0;          // IDC_DOC as stored
    QString database = {}; // empty: the main one; else e.g. the mirror
};
inline int AddWorker(const NewWorker& w) {
    const QString in = w.database.isEmpty()
                           ? tallora::testing::TestInstallation::get().mainDatabase()
                           : w.database;
    auto table = [&](const char* t) {
        return tallora::data::Connection::qualified(in, QString::fromLatin1(t));
    };
    db().exec(QStringLiteral("INSERT INTO %1 (NOM_AJR, HAB_AJR, IDC_DOC) VALUES (?, ?, ?)")
                  .arg(table("DAT_AJR")),
              {w.name, w.enabled ? 1 : 0, w.twin});
    const int id =
        db().scalar(QStringLiteral("SELECT MAX(ID_AJR) FROM %1").arg(table("DAT_AJR"))).toInt();
    for (const auto& [position, rate] : w.rates)
        db().exec(QStringLiteral("INSERT INTO %1 (COD_AJR, COD_PSC, VAL_PSC) VALUES (?, ?, ?)")
                      .arg(table("AJR_DTA")),
                  {id, position, rate});
    return id;
}

// An assignment as stored (COD_ORD positive) or in a working set.
inline void AddAssignment(int order, int worker, int position, const QString& state = "PR",
                          const QString& database = {}) {
    const QString table = database.isEmpty()
                              ? QStringLiteral("ORD2_DTA")
                              : tallora::data::Connection::qualified(database, "ORD2_DTA");
    db().exec(QStringLiteral("INSERT INTO %1 (COD_ORD, COD_AJR, COD_PSC, EST_ORD) VALUES "
                             "(?, ?, ?, ?)")
                  .arg(table),
              {order, worker, position, state});
}

// Logs in through the master-key page the workshop programs open on.
template <class Program> void LoginWithKey(const Program& p, const QString& key) {
    ASSERT_TRUE(p->loginForm);
    ASSERT_EQ(p->loginForm->pctDatosdeUsuarios->currentIndex(), 1);
    p->loginForm->txtClaveMestra->setText(key);
    p->loginForm->cmdAceptarClick();
    p->tmrProgramaTimer();
}

// A user with the workshop rights and a master key "llave-<login>".
inline int AddWorkshopUser(const QString& login, const QStringList& rights, int group = 1) {
    return tallora::testing::AddUser(
        {.login = login, .group = group, .rights = rights, .masterKey = "llave-" + login});
}

inline Mecanica StartMecanica() {
    return Mecanica::start({QStringLiteral("MECANICA")});
}

// MECANICA with a session of an administrator holding every workshop right.
inline Mecanica StartMecanicaAs(const QString& login, int group = 1,
                                const QStringList& rights = {"ADAC_EST", "ADMT_EST", "ADCN_EST"}) {
    AddWorkshopUser(login, rights, group);
    Mecanica p = StartMecanica();
    p->loginForm->txtClaveMestra->setText("llave-" + login);
    p->loginForm->cmdAceptarClick();
    p->tmrProgramaTimer();
    return p;
}

} // namespace workshop_tests
