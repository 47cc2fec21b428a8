// Deleting a posted payables document from its list: the supplier opening
// balance, the purchase invoice, the supplier return, the payment and the
// discount, each stored with its entry and both twins. While the mirror
// database refuses one of the delete's removals the delete fails and leaves
// both databases as they were; asked again it removes everything
// (CheckDeleteRollsBack).

#include "data/Transaction.h"
#include "payables/CPP_MBIP.h"
#include "payables/CPP_MCXP.h"
#include "payables/CPP_MDPP.h"
#include "payables/CPP_MDVP.h"
#include "payables/CPP_MFDC.h"
#include "payables/SupplierPayments.h"
#include "payables/returns/SupplierReturn.h"
#include "payables/tests/PayablesProgram.h"
#include "posting/JournalEntry.h"
#include "posting/JournalMirror.h"
#include "services/payments/PurchaseInvoice.h"
#include "testing/DocumentDeletes.h"
#include "testing/Fixtures.h"

#include <gtest/gtest.h>

using namespace tallora;
using namespace tallora::testing;
using data::Money;

namespace {

// Both fixtures below reach the program's database through this reference, so rows written here
// are on the connection the windows' installation uses.
data::Connection& db() {
    return TestInstallation::get().connection();
}

// The base handed to WithPayables, which supplies the running program on top. It holds the keys
// that the rows in the tests refer to: the small chart of accounts and one supplier.
class Tables : public ::testing::Test {
protected:
    void SetUp() override {
        // The tables are emptied before the chart and the supplier are added, so each test starts
        // with its own rows and postedDocument can find its new row as the highest key.
        TestInstallation::get().clearTables(
            {"DAT_SMOD", "DAT_PVD", "DAT_FDC", "FDC_CTA", "FDC_CXP", "CXP_ABN", "PVD_BIP",
             "DAT_RPP",  "DAT_DPP", "DAT_DVP", "DVP_DTA", "DVP_CTA", "DAT_DRO", "DRO_CTA",
             "DAT_CHQ",  "CHQ_CTA", "CBN_LBN", "DAT_DCJ", "CJS_MOV", "ATR_EXT"});
        ClearAccounts();
        chart = AddSmallChart();
        db().exec("UPDATE DAT_PMT SET CON_PMT = 1, EBD_PMT = 1, CGM_PMT = 1");
        supplier = AddSupplier();
    }
    void TearDown() override {}

    SmallChart chart{};
    int supplier = 0;
};

class DocumentDeleteTest : public WithPayables<Tables> {
protected:
    // A balanced entry with its twin, as a document's save posts it.
    int postedEntry(const QString& ref) {
        // The entry and its mirror copy share one transaction, so neither stays without the other.
        // The whole block may run again after a deadlock, which is why the entry is built inside
        // it and its key is returned from it.
        return data::Transaction::retrying(db(), [&] {
            // Debits payables and credits the bank with the same 150, the amount the documents
            // below also carry.
            const int entry = JournalEntry(ref, QDate(2026, 3, 2), QStringLiteral("Prueba"))
                                  .add(chart.payables, Money::parse("150"), Money())
                                  .add(chart.bank, Money(), Money::parse("150"))
                                  .post(db());
            MirrorSave(db(), JournalEntryMirror, entry, data::DatasetState::Insert);
            return entry;
        });
    }

    // A row of `table` of this supplier on a new entry, with `columns` set to
    // `values`, and `lines` (an INSERT taking the key) written before the
    // whole is copied to the mirror with `mirror`.
    int postedDocument(const QString& table, const QString& key, const DocumentMirror& mirror,
                       const QString& columns, const QVariantList& values,
                       const QString& lines = {}) {
        // The entry comes first because the document's row stores its key in COD_DRO. The table's
        // name doubles as the entry's reference.
        const int entry = postedEntry(table);
        // Two placeholders are fixed, for the entry and the supplier, and one more is added per
        // value. Three values give five placeholders, so `columns` must name exactly as many
        // columns as `values` holds, in the same order.
        db().exec(QStringLiteral("INSERT INTO %1 (COD_DRO, COD_PVD, %2) VALUES (?, ?%3)")
                      .arg(table, columns, QStringLiteral(", ?").repeated(values.size())),
                  QVariantList{entry, supplier} + values);
        // Reads back the key the insert has just been given. This relies on keys that rise and on
        // nobody else inserting into the table meanwhile.
        const int id =
            db().scalar(QStringLiteral("SELECT MAX(%1) FROM %2").arg(key, table)).toInt();
        if (!lines.isEmpty())
            db().exec(lines, {id, chart.payables});
        // Comes last because the copy has to find the document's account lines already written.
        MirrorSave(db(), mirror, id, data::DatasetState::Insert);
        return id;
    }
};

TEST_F(DocumentDeleteTest, AMirrorRemovalThatFailsLeavesBothDatabasesAsTheyWere) {
    // Wraps an amount in a QVariant so that it can stand in the same value list as the dates and
    // the plain numbers.
    const auto money = [](const char* amount) { return QVariant::fromValue(Money::parse(amount)); };
    const QDate date(2026, 3, 2);
    const std::vector<DocumentDeleteCase> cases{
        {.name = "supplier opening balance",
         .table = "PVD_BIP",
         .key = "ID_BIP",
         .store =
             [&] {
                 return postedDocument("PVD_BIP", "ID_BIP", OpeningBalanceMirror,
                                       "FCH_BIP, VAL_BIP, COD_ORG", {date, money("150"), 1});
             },
         .open = [&]() -> ListWindow* { return p->BalancesIniciales1Click(); },
         .remove = [&] { p->BalancesIniciales1Click()->cmdEliminarClick(); },
         .question = "Esta seguro que quiere eleminar este Balance Inicial?"},
        {.name = "purchase invoice",
         .table = "DAT_FDC",
         .key = "ID_FDC",
         .lineTable = "FDC_CTA",
         .lineKey = "COD_FDC",
         .store =
             [&] {
                 // The line's statement takes the new document's key and then the payables
                 // account, in the order postedDocument passes them. Its 150 equals the posted
                 // entry.
                 return postedDocument(
                     "DAT_FDC", "ID_FDC", PurchaseInvoiceMirror, "FCH_FDC, NFAC_FDC, COD_CND",
                     {date, 77, 1},
                     "INSERT INTO FDC_CTA (COD_FDC, COD_CTC, VAL_CTC) VALUES (?, ?, 150)");
             },
         .open = [&]() -> ListWindow* { return p->FacturasdeCompras2Click(); },
         .remove = [&] { p->FacturasdeCompras2Click()->cmdEliminarClick(); },
         .question = "Esta seguro que quiere eleminar esta Factura de Compras y Gastos?"},
        {.name = "supplier return",
         .table = "DAT_DVP",
         .key = "ID_DVP",
         .lineTable = "DVP_CTA",
         .lineKey = "COD_DVP",
         .store =
             [&] {
                 // Built like the purchase invoice, with one account line. Both cases name their
                 // line table and its key, so the check can follow the lines as well as the
                 // document.
                 return postedDocument(
                     "DAT_DVP", "ID_DVP", SupplierReturnMirror, "FCH_DVP, TOT_DVP",
                     {date, money("150")},
                     "INSERT INTO DVP_CTA (COD_DVP, COD_CTC, VAL_CTC) VALUES (?, ?, 150)");
             },
         .open = [&]() -> ListWindow* { return p->Devoluciones2Click(); },
         .remove = [&] { p->Devoluciones2Click()->cmdEliminarClick(); },
         .question = "Esta seguro que quiere eleminar esta Devolucion?"},
        {.name = "payment",
         .table = "DAT_RPP",
         .key = "ID_RPP",
         .store =
             [&] {
                 // The 3 given to PaymentMirror is the same as the one stored in TIP_RPP. The two
                 // have to agree, or the row would be copied under a different payment type than
                 // it holds.
                 return postedDocument("DAT_RPP", "ID_RPP", PaymentMirror(3),
                                       "TIP_RPP, FCH_RPP, MNT_RPP", {3, date, money("150")});
             },
         .open = [&]() -> ListWindow* { return p->CuentasporPagar2Click(); },
         .remove = [&] { p->mdiArea()->findChild<TfrmMan_CXP*>()->cmdEliminarClick(); },
         .question = "Esta seguro que desea eliminar este Abono"},
        {.name = "discount",
         .table = "DAT_DPP",
         .key = "ID_DPP",
         .store =
             [&] {
                 return postedDocument("DAT_DPP", "ID_DPP", DiscountMirror, "FCH_DPP, MNT_DPP",
                                       {date, money("150")});
             },
         .open = [&]() -> ListWindow* { return p->DescuentosCuentasporPagar2Click(); },
         .remove = [&] { p->mdiArea()->findChild<TfrmMan_DPP*>()->cmdEliminarClick(); },
         .question = "Esta seguro que quiere eleminar este Descuento?"},
    };
    // The closures capture the fixture and this test's locals by reference, so they have to run
    // here, while `cases`, `money` and `date` are still alive.
    for (const DocumentDeleteCase& c : cases)
        CheckDeleteRollsBack(c, dialogs);
}

} // namespace
