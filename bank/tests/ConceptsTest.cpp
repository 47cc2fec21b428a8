// The concepts of the bank notes, both kinds on one form: the refusals, the
// account found only among active accounts, the twin with its translated
// account, and the delete kept back while a note line names the concept.

#include "bank/BAN_MCCT2.h"
#include "bank/BankMasters.h"
#include "bank/tests/BankProgram.h"
#include "data/Dataset.h"
#include "services/accounts/AccountPicker.h"
#include "services/accounts/ExpenseClassCheck.h"
#include "testing/Fixtures.h"

#include <QLineEdit>
#include <gtest/gtest.h>

using namespace tallora;
using namespace tallora::testing;

namespace {

data::Connection& db() {
    return TestInstallation::get().connection();
}

// The concept tables come first and the note lines that can name a concept after them; SetUp
// empties all four in the mirror as well.
const QStringList ConceptTables{"DAT_CCT", "DAT_DCT", "NCB_DTA", "NDB_DTA"};

class ConceptsTest : public WithBank<::testing::Test> {
protected:
    void SetUp() override {
        TestInstallation::get().clearTables(QStringList{"USR_BTR", "DAT_SMOD"} + ConceptTables);
        // The mirror rows are deleted by name, so that the count of 0 mirror concepts at the end
        // of the test starts from an empty table.
        for (const QString& t : ConceptTables)
            db().exec(QStringLiteral("DELETE FROM %1").arg(MirrorTable(t)));
        ClearAccounts();
        chart = AddSmallChart();
        // Both settings are in place before WithBank::SetUp runs. TearDown puts them back to 0,
        // since DAT_PMT is not among the tables emptied here.
        db().exec("UPDATE DAT_PMT SET EBD_PMT = 1, CGM_PMT = 1");
        WithBank::SetUp();
        // The accounts were just replaced in the database, so the dataset is read again before a
        // form looks an account up in it.
        p.data->CNS_CTC->requery();
    }
    void TearDown() override {
        WithBank::TearDown();
        db().exec("UPDATE DAT_PMT SET EBD_PMT = 0, CGM_PMT = 0");
    }
    QString value(const QString& sql, const QVariantList& params = {}) {
        return db().scalar(sql, params).toString();
    }

    SmallChart chart{};
};

TEST_F(ConceptsTest, BothKindsRefuseSaveTheirTwinAndAreKeptWhileALineNamesThem) {
    // One row per kind of concept. The suffix builds the table and column names: CCT gives
    // DAT_CCT, ID_CCT and NOM_CCT, so the loop body serves both kinds.
    const struct Kind {
        const char* suffix;
        std::function<MasterList*()> open;
        const char* listCaption;
        const char* editCaption;
        const char* lineTable;
        const char* lineColumn;
    } kinds[] = {
        {"CCT", [&] { return p->NCBCuentasClick(); }, "Mantenimiento - Notas de Credito - Cuentas",
         "Notas de Credito - Cuentas - Creacion", "NCB_DTA", "COD_CCT"},
        {"DCT", [&] { return p->NDBCuentasClick(); }, "Mantenimiento - Notas de Debito - Cuentas",
         "Notas de Debito - Cuentas - Creacion", "NDB_DTA", "COD_DCT"},
    };
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.suffix);
        const QString s = QString::fromLatin1(k.suffix);
        MasterList* list = k.open();
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->windowTitle(), k.listCaption);
        auto* editor = dynamic_cast<TfrmMan_CCT2*>(list->cmdAgregarClick());
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->windowTitle(), k.editCaption);
        data::Dataset& row = list->dataset();
        // Each expected message is registered before the click that raises it. The fields are
        // filled one at a time, so that each click meets the next refusal: first the name, then
        // the account.
        dialogs.expectError("Tiene que especificar un Nombre");
        editor->cmdAceptarClick();
        dialogs.verify();
        row.setValue(QStringLiteral("NOM_") + s, "COMISIONES");
        dialogs.expectError("Tiene que especificar la Cuenta del Catalogo");
        editor->cmdAceptarClick();
        dialogs.verify();
        // An inactive account's code clears the account; an active one's sets it.
        row.setValue("COD_CTC", chart.bank);
        // COD_CTC already holds chart.bank, so the 0 checked below can only come from the search
        // clearing it. Searching 1102 then has to bring chart.bank back.
        editor->pckCuenta->txtCodigo->setText("4102");
        dialogs.expectError(AccountNotClassedMessage);
        editor->pckCuenta->cmdBuscarClick();
        dialogs.verify();
        EXPECT_EQ(row.field("COD_CTC").asInt(), 0);
        editor->pckCuenta->txtCodigo->setText("1102");
        editor->pckCuenta->cmdBuscarClick();
        EXPECT_EQ(row.field("COD_CTC").asInt(), chart.bank);
        editor->cmdAceptarClick();
        settle();
        dialogs.verify();

        // The table was empty and each kind deletes its concept before the loop ends, so the
        // highest key is that of the concept just saved.
        const int id = value(QStringLiteral("SELECT MAX(ID_%1) FROM DAT_%1").arg(s)).toInt();
        ASSERT_GT(id, 0);
        // IDC_DOC holds the key of the row's twin in the mirror, which is used as ID_ there and
        // need not equal the local key.
        const int twin =
            value(QStringLiteral("SELECT IDC_DOC FROM DAT_%1 WHERE ID_%1 = ?").arg(s), {id})
                .toInt();
        ASSERT_GT(twin, 0);
        // The twin's account is compared with the IDC_DOC of chart.bank, not with chart.bank
        // itself, because the mirror numbers its accounts by its own keys.
        EXPECT_EQ(
            value(QStringLiteral("SELECT CONCAT(NOM_%1, ':', COD_CTC) FROM %2 WHERE ID_%1 = ?")
                      .arg(s, MirrorTable(QStringLiteral("DAT_") + s)),
                  {twin}),
            QStringLiteral("COMISIONES:%1")
                .arg(value("SELECT IDC_DOC FROM DAT_CTC WHERE ID_CTC = ?", {chart.bank})));

        // The first three letters of the line table give its column names: NCB_DTA yields COD_NCB
        // and MNT_NCB. No note with key 1 is created; the line alone is enough to keep the
        // concept.
        db().exec(QStringLiteral("INSERT INTO %1 (COD_%2, %3, MNT_%2) VALUES (1, ?, 5)")
                      .arg(k.lineTable, QString::fromLatin1(k.lineTable).left(3), k.lineColumn),
                  {id});
        dialogs.expectError("Este Cuenta no se puede eliminar, porque\r\ntiene referencias "
                            "relacionadas");
        // No confirmation is registered here: the refusal comes before the question is asked.
        list->cmdEliminarClick();
        dialogs.verify();
        db().exec(QStringLiteral("DELETE FROM %1").arg(k.lineTable));
        dialogs.expectConfirm("Esta seguro que quiere eleminar esta Cuenta?\r\nCOMISIONES", true);
        list->cmdEliminarClick();
        dialogs.verify();
        EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM DAT_%1").arg(s)), "0");
        // The delete has to take the twin along with the local row.
        EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM %1").arg(MirrorTable("DAT_" + s))),
                  "0");
        list->close();
        settle();
    }
}

} // namespace
