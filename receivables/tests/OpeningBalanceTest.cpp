// Customers' opening balances: the editor's refusals, the entry in the local
// and a foreign currency with both twins, an edit that rewrites the same
// entry, the value that cannot fall below what collections paid, the delete
// with its twins and the search.

#include "receivables/CPC_BBIC.h"
#include "receivables/CPC_MBIC.h"
#include "receivables/CPC_MBIC2.h"
#include "receivables/DAT_CPC.h"
#include "receivables/tests/ReceivableFixture.h"
#include "testing/Sessions.h"
#include "testing/UnsetAccounts.h"

#include <QLineEdit>
#include <QThread>
#include <atomic>

using namespace tallora;
using namespace receivable_testing;

namespace {

class OpeningBalanceTest : public ReceivableDocumentTest {
protected:
    void SetUp() override {
        ReceivableDocumentTest::SetUp();
        list = p->BalancesIniciales1Click();
        ASSERT_NE(list, nullptr);
    }
    data::Dataset& bic() { return *p.data->CLT_BIC; }

    // A balance saved through the editor.
    int save(int customer, const char* amount, int currency = 0, double rate = 0) {
        TfrmMan_BIC2* editor = list->cmdAgregarClick();
        EXPECT_NE(editor, nullptr);
        bic().setValue("COD_CLT", customer);
        bic().setValue("VAL_BIC", Money::parse(QString::fromLatin1(amount)));
        bic().setValue("COD_MND", currency);
        bic().setValue("TDC_BIC", rate);
        editor->cmdAceptarClick();
        Settle();
        return bic().field("ID_BIC").asInt();
    }

    QPointer<TfrmMan_BIC> list;
};

// Each account an opening balance posts to, left unset in the parameters,
// refuses its save naming it, and nothing is written.
TEST_F(OpeningBalanceTest, EachUnsetAccountRefusesTheSave) {
    TfrmMan_BIC2* editor = list->cmdAgregarClick();
    ASSERT_NE(editor, nullptr);
    bic().setValue("COD_CLT", ana);
    bic().setValue("VAL_BIC", Money::parse("500"));
    bic().setValue("COD_MND", 0);
    tallora::testing::ForEachUnsetParameter(
        {"CXC_CTC", "CDA_CTC"}, DocumentTables, [&](const QString& message) {
            tallora::testing::ExpectUnsetAccount([&] { editor->cmdAceptarClick(); }, message);
            EXPECT_TRUE(bic().isEditing());
        });
    editor->close();
    Settle();
}

TEST_F(OpeningBalanceTest, TheEditorRefusesInOrderAndKeepsWhatWasTyped) {
    TfrmMan_BIC2* editor = list->cmdAgregarClick();
    ASSERT_NE(editor, nullptr);
    struct Step {
        const char* field;
        QVariant value;
        const char* refusal; // null: saved
    } steps[] = {
        {"NTS_BIC", QStringLiteral("Saldo anterior"), "Tiene que especificar un Nombre"},
        {"COD_CLT", ana, "Tiene que especificar el Valor"},
        {"COD_MND", 1, "Tiene que especificar el Valor"},
        {"VAL_BIC", QVariant::fromValue(Money::parse("100")), "Tiene que especificar la Tasa"},
        {"TDC_BIC", 58.0, nullptr},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.field);
        bic().setValue(QString::fromLatin1(s.field), s.value);
        if (s.refusal)
            dialogs.expectError(QString::fromLatin1(s.refusal));
        editor->cmdAceptarClick();
        dialogs.verify();
        if (s.refusal) {
            EXPECT_TRUE(bic().isEditing());
            EXPECT_EQ(value("SELECT COUNT(*) FROM CLT_BIC").toInt(), 0);
        }
    }
    Settle();
    EXPECT_EQ(value("SELECT CONCAT(COD_CLT, ' ', ROUND(VAL_BIC, 2), ' ', NTS_BIC) FROM CLT_BIC")
                  .toString(),
              QStringLiteral("%1 100.00 Saldo anterior").arg(ana));
}

TEST_F(OpeningBalanceTest, EachBalancePostsAtItsRateWithItsTwinsAndAnEditRewritesTheSameEntry) {
    struct Case {
        int currency;
        double rate;
        const char* lines; // credits, then debits
    } cases[] = {
        {0, 0, "3101:0.00:1000.00 1201:1000.00:0.00"},
        {1, 58.4737, "3101:0.00:58473.70 1201:58473.70:0.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.currency);
        const int id = save(ana, "1000", c.currency, c.rate);
        ASSERT_GT(id, 0);
        const int entry = bic().field("COD_DRO").asInt();
        EXPECT_EQ(value("SELECT REF_DRO FROM DAT_DRO WHERE ID_DRO = ?", {entry}).toString(),
                  QStringLiteral("[CXC][BIC][%1]").arg(id));
        EXPECT_EQ(entryLines(entry), QString::fromLatin1(c.lines));
        const int twin = twinOf("CLT_BIC", "ID_BIC", id);
        ASSERT_GT(twin, 0);
        const int entryTwin = twinOf("DAT_DRO", "ID_DRO", entry);
        EXPECT_EQ(entryLines(entryTwin, mirror("DRO_CTA"), mirror("DAT_CTC")),
                  QString::fromLatin1(c.lines));
        EXPECT_EQ(value(QStringLiteral("SELECT CONCAT(COD_CLT, ' ', COD_DRO, ' ', "
                                       "ROUND(VAL_BIC, 2)) FROM %1 WHERE ID_BIC = ?")
                            .arg(mirror("CLT_BIC")),
                        {twin})
                      .toString(),
                  QStringLiteral("%1 %2 1000.00").arg(anaTwin).arg(entryTwin));
    }
    // An edit: same entry and twins, new value on both sides.
    bic().first();
    const int id = bic().field("ID_BIC").asInt();
    const int entry = bic().field("COD_DRO").asInt();
    TfrmMan_BIC2* editor = list->cmdEditarClick();
    ASSERT_NE(editor, nullptr);
    bic().setValue("VAL_BIC", Money::parse("750"));
    editor->cmdAceptarClick();
    Settle();
    EXPECT_EQ(bic().field("COD_DRO").asInt(), entry);
    EXPECT_EQ(entryLines(entry), QStringLiteral("3101:0.00:750.00 1201:750.00:0.00"));
    EXPECT_EQ(entryLines(twinOf("DAT_DRO", "ID_DRO", entry), mirror("DRO_CTA"), mirror("DAT_CTC")),
              QStringLiteral("3101:0.00:750.00 1201:750.00:0.00"));
    EXPECT_EQ(value(QStringLiteral("SELECT ROUND(VAL_BIC, 2) FROM %1 WHERE ID_BIC = ?")
                        .arg(mirror("CLT_BIC")),
                    {twinOf("CLT_BIC", "ID_BIC", id)})
                  .toString(),
              QStringLiteral("750.00"));
    EXPECT_EQ(value("SELECT COUNT(*) FROM DAT_DRO").toInt(), 2);
}

TEST_F(OpeningBalanceTest, WhatCollectionsPaidHoldsTheBalanceAndOnlyThat) {
    const int paid = save(ana, "1000");
    const int other = save(luis, "500");
    db().exec("INSERT INTO DAT_REC (TIP_REC, COD_DOC, COD_CLT, MNT_REC, MNT_RPD, SIS_REC) "
              "VALUES (5, ?, ?, 300, 100, 1), (1, 77, ?, 50, 0, 0)",
              {paid, ana, luis});
    // Below the 400.00 paid: refused; down to it: saved.
    ASSERT_TRUE(bic().locate("ID_BIC", paid));
    TfrmMan_BIC2* editor = list->cmdEditarClick();
    ASSERT_NE(editor, nullptr);
    bic().setValue("VAL_BIC", Money::parse("399.99"));
    dialogs.expectError("El Valor no puede ser menor a lo ya Abonado");
    editor->cmdAceptarClick();
    dialogs.verify();
    bic().setValue("VAL_BIC", Money::parse("400"));
    editor->cmdAceptarClick();
    Settle();
    EXPECT_EQ(value("SELECT ROUND(VAL_BIC, 2) FROM CLT_BIC WHERE ID_BIC = ?", {paid}).toString(),
              QStringLiteral("400.00"));

    // The paid balance cannot go; Luis's goes, his advance notwithstanding,
    // with its entry and every twin.
    dialogs.expectError("Este Balance Inicial no se puede eliminar, porque\r\ntiene Referencias "
                        "relacionadas");
    list->cmdEliminarClick();
    dialogs.verify();
    ASSERT_TRUE(bic().locate("ID_BIC", other));
    dialogs.expectConfirm("Esta seguro que quiere eleminar este Balance Inicial?", true);
    list->cmdEliminarClick();
    dialogs.verify();
    EXPECT_EQ(value("SELECT GROUP_CONCAT(ID_BIC) FROM CLT_BIC").toString(), QString::number(paid));
    for (const char* table : {"CLT_BIC", "DAT_DRO"}) {
        EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM %1").arg(mirror(table))).toInt(), 1)
            << table;
        EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QString::fromLatin1(table)))
                      .toInt(),
                  1)
            << table;
    }
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM %1").arg(mirror("DRO_CTA"))).toInt(), 2);
}

// A collection of the balance is being saved, holding the balance's row,
// when an edit lowering its value is accepted: the edit waits for it and is
// refused for what that collection paid, as it would be after it.
TEST_F(OpeningBalanceTest, AnEditWaitsForACollectionBeingSavedAndCountsWhatItPaid) {
    const int id = save(ana, "1000");
    ASSERT_TRUE(bic().locate("ID_BIC", id));
    TfrmMan_BIC2* editor = list->cmdEditarClick();
    ASSERT_NE(editor, nullptr);
    bic().setValue("VAL_BIC", Money::parse("300"));
    const qlonglong me = p->connection().scalar("SELECT CONNECTION_ID()").toLongLong();
    std::atomic<bool> holding{false}, saved{false};
    tallora::testing::OtherSession collection([&](data::Connection& db) {
        data::Transaction tx(db);
        db.exec("SELECT ID_BIC FROM CLT_BIC WHERE ID_BIC = ? FOR UPDATE", {id});
        db.exec("INSERT INTO DAT_REC (TIP_REC, COD_DOC, COD_CLT, MNT_REC, MNT_RPD, SIS_REC) "
                "VALUES (5, ?, ?, 400, 0, 1)",
                {id, ana});
        holding = true;
        tallora::testing::SessionWaitsForALock(me, [&] { return saved.load(); });
        tx.commit();
    });
    while (!holding && !collection.ended())
        QThread::msleep(10);
    ASSERT_TRUE(holding) << collection.error().toStdString();
    try {
        editor->cmdAceptarClick();
        ADD_FAILURE() << "saved below what was paid";
    } catch (const data::DataError& refused) {
        EXPECT_EQ(refused.message(), "El Valor no puede ser menor a lo ya Abonado");
    }
    saved = true;
    collection.finish();
    EXPECT_EQ(collection.error(), "");
    EXPECT_TRUE(bic().isEditing());
    EXPECT_EQ(value("SELECT ROUND(VAL_BIC, 2) FROM CLT_BIC WHERE ID_BIC = ?", {id}).toString(),
              QStringLiteral("1000.00"));
    editor->close();
    Settle();
}

TEST_F(OpeningBalanceTest, TheSearchFindsTheFirstBalanceOfACustomer) {
    const int first = save(luis, "100");
    save(luis, "200");
    const int anas = save(ana, "300");
    list->BuscarClick();
    auto* search = p->findChild<TfrmBus_BIC*>();
    ASSERT_NE(search, nullptr);
    search->txtValor->setText(QString::number(luis));
    search->cmdBuscarClick();
    EXPECT_EQ(bic().field("ID_BIC").asInt(), first);
    search->txtValor->setText(QStringLiteral("999999"));
    search->cmdBuscarClick();
    EXPECT_EQ(bic().field("ID_BIC").asInt(), first);
    (void)anas;
}

} // namespace
