#pragma once
// The fixed-assets program as a test runs it (see RunningProgram.h), with the
// rows its tests share: a small chart, the accumulated-depreciation account,
// assets and brackets written straight into their tables.

#include "assets/CDA_MEN.h"
#include "assets/DAT_CDA.h"
#include "common/Program.h"
#include "data/Money.h"
#include "testing/Fixtures.h"
#include "testing/RunningProgram.h"
#include "testing/TestInstallation.h"
#include "ui/ScriptedDialogs.h"

#include <QCoreApplication>
#include <QDate>
#include <gtest/gtest.h>

using namespace tallora::assets;

using AssetsProgram = tallora::testing::RunningProgram<TfrmMen_CDA, TCDA_Dat>;

namespace assets_test {

inline tallora::data::Connection& db() {
    return tallora::testing::TestInstallation::get().connection();
}

inline QString mirror(const char* table) {
    return tallora::testing::MirrorTable(QString::fromLatin1(table));
}

inline tallora::data::Money money(const char* text) {
    return tallora::data::Money::parse(QString::fromLatin1(text));
}

inline tallora::data::Money moneyOf(const QVariant& v) {
    return tallora::data::Money::parse(v.toString());
}

// Every asset table of both databases emptied, the flags and the log too.
inline void ClearAssets() {
    tallora::testing::TestInstallation::get().clearTables(
        {"USR_BTR", "DAT_SMOD", "DAT_ACT", "ACT_DTA", "TDD_DTA", "DAT_ADA", "ADA_DTA", "DAT_DRO",
         "DRO_CTA", "DAT_TWS"});
    for (const char* t :
         {"DAT_ACT", "ACT_DTA", "TDD_DTA", "DAT_ADA", "ADA_DTA", "DAT_DRO", "DRO_CTA"})
        db().exec(QStringLiteral("DELETE FROM %1").arg(mirror(t)));
}

struct NewAsset {
    QString name = QStringLiteral("Compresor");
    int assetClass = 1;
    QDate acquired = QDate(2026, 1, 1);
    const char* value = "1000.00";
    int account = 0;
    QString state = QStringLiteral("AC");
};

inline int AddAsset(const NewAsset& a) {
    db().exec(QStringLiteral("INSERT INTO DAT_ACT (DSC_ACT, COD_CLS, FCH_ACT, VAL_ACT, COD_CTC, "
                             "EST_ACT) VALUES (?, ?, ?, ?, ?, ?)"),
              {a.name, a.assetClass, a.acquired, QString::fromLatin1(a.value), a.account, a.state});
    return db().scalar(QStringLiteral("SELECT MAX(ID_ACT) FROM DAT_ACT")).toInt();
}

inline void AddBracket(int assetClass, int from, int to, double percent) {
    db().exec(QStringLiteral("INSERT INTO TDD_DTA (COD_CLS, DDE_TDD, HTA_TDD, PDD_TDD) "
                             "VALUES (?, ?, ?, ?)"),
              {assetClass, from, to, percent});
}

} // namespace assets_test

// A fixture `Base` with the program running, ADMIN logged in, and scripted
// dialogs; the program stops before the base tears down.
template <class Base> class WithAssets : public Base {
protected:
    void SetUp() override {
        Base::SetUp();
        SetEndProgramHandler([] {});
        p = AssetsProgram::start({QStringLiteral("PATRIMONIO")});
        p.login("ADMIN", tallora::testing::TestInstallation::AdminPassword);
    }
    void TearDown() override {
        p.stop();
        SetEndProgramHandler({});
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Base::TearDown();
    }
    static void settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    AssetsProgram p;
    tallora::ui::ScriptedDialogs dialogs;
};
