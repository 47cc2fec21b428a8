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

struct NewVehicle {
    QString plate = QStringLiteral("A123456");
    QString make = QStringLiteral("Marca A");
    QString model = QStringLiteral("Modelo 1");
    QString colour = QStringLiteral("Rojo");
};
inline int AddVehicle(const NewVehicle& v = {}) {
    db().exec("INSERT INTO DAT_MCV (NOM_MCV) VALUES (?)", {v.make});
    const int make = db().scalar("SELECT MAX(ID_MCV) FROM DAT_MCV").toInt();
    db().exec("INSERT INTO DAT_MDL (NOM_MDL) VALUES (?)", {v.model});
    const int model = db().scalar("SELECT MAX(ID_MDL) FROM DAT_MDL").toInt();
    db().exec("INSERT INTO DAT_VHC (PLC_VHC, COD_MCV, COD_MDL, CLR_VHC, ANO_VHC, KLM_VHC) VALUES "
              "(?, ?, ?, ?, 2015, 80000)",
              {v.plate, make, model, v.colour});
    return db().scalar("SELECT MAX(ID_VHC) FROM DAT_VHC").toInt();
}

struct NewOrder {
    int id = 0;                            // 0: the next key
    int twin = 0;                          // a twin order in the mirror database with this key
    int vehicle = 0;                       // COD_VHC
    int billed = 0;                        // COD_CLT
    int owner = 0;                         // COD_CLT2
    QString state = "PR";                  // EST_ORD
    QDate delivery = QDate::currentDate(); // TPE_ORD
    int user1 = 1;                         // COD_USR1
    int salesman = 0;                      // COD_VND
    QString side = "A";                    // EST_AUD
};
inline int AddOrder(const NewOrder& o = {}) {
    db().exec("INSERT INTO DAT_ORD (ID_ORD, IDC_DOC, FCH_ORD, COD_VHC, COD_CLT, COD_CLT2, EST_ORD, "
              "TPE_ORD, COD_USR1, COD_VND, EST_AUD, STOT1_ORD, STOT2_ORD, TOT_ORD) VALUES "
              "(NULLIF(?, 0), ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 1000, 250.5, 1475.59)",
              {o.id, o.twin, QDate(2026, 12, 1), o.vehicle, o.billed, o.owner, o.state, o.delivery,
               o.user1, o.salesman, o.side});
    const int id = o.id ? o.id : db().scalar("SELECT MAX(ID_ORD) FROM DAT_ORD").toInt();
    if (o.twin)
        db().exec(QStringLiteral("INSERT INTO %1 (ID_ORD, IDC_DOC, EST_ORD, COD_VHC) VALUES "
                                 "(?, ?, ?, 0)")
                      .arg(mirror("DAT_ORD")),
                  {o.twin, id, o.state});
    return id;
}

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
