// The journal queries: which entries each "Ver:" choice lists in each of the
// two windows, in which order, the boxes each choice shows, and the reports
// of the listed entries against their reference files.

#include "accounting/CON_CDRO.h"
#include "accounting/CON_CDRO2.h"
#include "accounting/CON_MEN.h"
#include "accounting/DAT_CON.h"
#include "accounting/tests/AccountingProgram.h"
#include "common/Program.h"
#include "report/Renderers.h"
#include "report/ReportEngine.h"
#include "report/ReportPreview.h"
#include "testing/Fixtures.h"
#include "testing/ReferenceFile.h"
#include "testing/TestInstallation.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QMdiArea>
#include <QPointer>
#include <functional>
#include <gtest/gtest.h>

using namespace tallora::accounting;

using namespace tallora;
using namespace tallora::testing;

namespace {

data::Connection& db() {
    return TestInstallation::get().connection();
}

// An entry with the key given and its lines (account, debit, credit).
void addEntry(int id, const QDate& date, const QString& reference, int system,
              const QList<std::tuple<int, const char*, const char*>>& lines) {
    // Keys are set by hand instead of being left to the database, so a test can name the entries
    // it expects. The detail is derived from the reference: "MAN-B" gets "Entrada MAN-B".
    db().exec("INSERT INTO DAT_DRO (ID_DRO, REF_DRO, FCH_DRO, DTA_DRO, SIS_DRO) VALUES (?, ?, ?, "
              "?, ?)",
              {id, reference, date, QStringLiteral("Entrada ") + reference, system});
    // Amounts go from text to Money and are bound as Money, so 12.34 does not pass through a
    // double on its way to the table.
    for (const auto& [account, debit, credit] : lines)
        db().exec("INSERT INTO DRO_CTA (COD_DRO, COD_CTC, DR_CTA, CR_CTA) VALUES (?, ?, ?, ?)",
                  {id, account, QVariant::fromValue(data::Money::parse(debit)),
                   QVariant::fromValue(data::Money::parse(credit))});
}

// The keys come back in dataset order, so comparing two lists checks the sorting as well as which
// entries are there. The walk moves the dataset's cursor and leaves it past the last row; an empty
// dataset gives an empty list.
QList<int> listed(JournalQuery& query) {
    QList<int> ids;
    data::Dataset& entries = query.header();
    for (entries.first(); !entries.eof(); entries.next())
        ids << entries.field("ID_DRO").asInt();
    return ids;
}

// Every test starts from the same five entries and a freshly started program with ADMIN logged in.
// The entries go in before the program starts, so its windows find them on opening.
class JournalQueriesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { InstallReports({"rptDRO2", "rptDRO3"}); }

    void SetUp() override {
        TestInstallation::get().clearTables({"DAT_DRO", "DRO_CTA", "USR_BTR", "DAT_SMOD"});
        ClearAccounts();
        chart = AddSmallChart();
        // Manual entries (SIS_DRO 0) and entries made by documents (1),
        // two of them on the same day.
        addEntry(601, QDate(2013, 5, 2), "MAN-B", 0,
                 {{chart.bank, "100", "0"}, {chart.cash, "0", "100"}});
        addEntry(602, QDate(2013, 5, 2), "[FDC][12]", 1,
                 {{chart.cash, "250.5", "0"}, {chart.payables, "0", "250.5"}});
        addEntry(603, QDate(2013, 5, 31), "[CHQ][3]", 1,
                 {{chart.payables, "80", "0"}, {chart.bank, "0", "80"}});
        addEntry(604, QDate(2013, 6, 1), "MAN-A", 0,
                 {{chart.cash, "30", "0"}, {chart.sales, "0", "30"}});
        // The entry with the highest key has the earliest date, which keeps the two orders apart:
        // 605 comes last by key and first by date.
        addEntry(605, QDate(2013, 4, 30), "[DCJ][9]", 1,
                 {{chart.sales, "12.34", "0"}, {chart.cash, "0", "12.34"}});
        // A manual entry being written: its lines under a temporary key are no entry's.
        db().exec("INSERT INTO DRO_CTA (COD_DRO, COD_CTC, DR_CTA, CR_CTA) VALUES (-601, ?, 5, 0)",
                  {chart.cash});
        // With an empty handler in place, ending the accounting program does nothing further to
        // the test process. TearDown removes it only after the program object is gone.
        SetEndProgramHandler([] {});
        a = std::make_unique<AccountingProgram>(StartAccounting());
        a->login("ADMIN", TestInstallation::AdminPassword);
    }
    void TearDown() override {
        // The program goes first, while the empty handler is still set. The deferred deletes it
        // leaves behind are then delivered by hand, because no event loop runs between tests.
        a.reset();
        SetEndProgramHandler({});
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Takes the last match in the child list as the most recently opened window of that type, and
    // gives null when there is none, so callers check the result before using it.
    template <class W> W* newest() const {
        const auto windows = (*a)->mdiArea()->findChildren<W*>();
        return windows.isEmpty() ? nullptr : windows.back();
    }

    SmallChart chart{};
    std::unique_ptr<AccountingProgram> a;
};

// Both windows stay open through all the cases and get the same choices in turn. Each case
// therefore also checks that nothing of the previous choice lingers in the next listing.
TEST_F(JournalQueriesTest, EachChoiceListsItsEntriesAndTheAutomaticWindowNoManualOne) {
    (*a)->Diario3Click();
    (*a)->DiarioEntradasAutomaticas1Click();
    auto* journal = newest<TfrmCon_DRO>();
    auto* automatic = newest<TfrmCon_DRO2>();
    ASSERT_NE(journal, nullptr);
    ASSERT_NE(automatic, nullptr);
    EXPECT_EQ(journal->windowTitle(), "Consulta - Diario");
    EXPECT_EQ(automatic->windowTitle(), "Consulta - Diario(Entradas Automaticas)");
    EXPECT_FALSE((*a)->Diario3->isEnabled()) << "each query opens once";
    EXPECT_FALSE((*a)->DiarioEntradasAutomaticas1->isEnabled());
    // On opening: every entry of its kind, by key.
    EXPECT_EQ(listed(*journal), QList<int>({601, 602, 603, 604, 605}));
    // 601 and 604 are stored with SIS_DRO 0, so this window leaves them out here and under every
    // filter below.
    EXPECT_EQ(listed(*automatic), QList<int>({602, 603, 605}));

    using F = JournalQuery::Filtro;
    using O = JournalQuery::Orden;
    // A case fills in just the boxes its filter uses; the others hold 0 or a null date. Note the
    // range cases: 603 falls on May 31 and is still listed, so the end day counts, and May typed
    // backwards gives the same entries as May typed forwards.
    const struct Case {
        const char* name;
        F filter;
        int entry;
        QDate first, second;
        // Entries 601 and 602 share May 2, and the expected order by date puts 601 first, so the
        // key settles a tie.
        O order;
        // By reference, "[CHQ][3]", "[DCJ][9]" and "[FDC][12]" come before "MAN-A" and "MAN-B". In
        // plain character codes '[' (91) follows 'M' (77), so the expected order is that of a
        // collation which puts punctuation before letters.
        QList<int> journal, automatic;
    } cases[] = {
        {"todos por fecha",
         F::Todos,
         0,
         {},
         {},
         O::PorFecha,
         {605, 601, 602, 603, 604},
         {605, 602, 603}},
        {"todos por referencia",
         F::Todos,
         0,
         {},
         {},
         O::PorReferencia,
         {603, 605, 602, 604, 601},
         {603, 605, 602}},
        {"una entrada manual", F::PorIDDiario, 601, {}, {}, O::PorID, {601}, {}},
        {"una entrada del sistema", F::PorIDDiario, 603, {}, {}, O::PorID, {603}, {603}},
        {"un dia", F::PorDia, 0, QDate(2013, 5, 2), {}, O::PorID, {601, 602}, {602}},
        {"un dia sin entradas", F::PorDia, 0, QDate(2013, 5, 3), {}, O::PorID, {}, {}},
        {"mayo",
         F::DesdeHasta,
         0,
         QDate(2013, 5, 1),
         QDate(2013, 5, 31),
         O::PorID,
         {601, 602, 603},
         {602, 603}},
        {"mayo al reves",
         F::DesdeHasta,
         0,
         QDate(2013, 5, 31),
         QDate(2013, 5, 1),
         O::PorID,
         {601, 602, 603},
         {602, 603}},
        {"ambos extremos",
         F::DesdeHasta,
         0,
         QDate(2013, 6, 1),
         QDate(2013, 4, 30),
         O::PorFecha,
         {605, 601, 602, 603, 604},
         {605, 602, 603}},
        {"un solo dia de rango",
         F::DesdeHasta,
         0,
         QDate(2013, 6, 1),
         QDate(2013, 6, 1),
         O::PorID,
         {604},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The casts give both windows one element type, so a single body drives them through their
        // common base. Comparing the pointer with journal then picks the expected list.
        for (JournalQuery* query :
             {static_cast<JournalQuery*>(journal), static_cast<JournalQuery*>(automatic)}) {
            // The enumerators of Filtro are used as combo indexes, so their values have to keep
            // step with the order of the combo's items. The same goes for Orden and cbxOrganizar
            // below.
            query->cbxFiltro->setCurrentIndex(c.filter);
            query->cbxFiltroClick();
            // The boxes are filled after cbxFiltroClick because that call puts the boxes of the
            // chosen filter back to 1 and today; values set before it would be lost.
            query->speBuscar->setValue(c.entry);
            query->dtpBuscar1->setDate(c.first);
            query->dtpBuscar2->setDate(c.second);
            query->cbxOrganizar->setCurrentIndex(c.order);
            query->cmdFiltrarClick();
            EXPECT_EQ(listed(*query), query == journal ? c.journal : c.automatic)
                << query->windowTitle().toStdString();
            // The report's lines are those of the listed entries, stored ones only.
            data::Dataset& lines = query->lines();
            // A set, because each entry contributes two lines and its key turns up twice.
            QSet<int> entries;
            for (lines.first(); !lines.eof(); lines.next())
                entries << lines.field("COD_DRO").asInt();
            const QList<int> expected = query == journal ? c.journal : c.automatic;
            EXPECT_EQ(entries, QSet<int>(expected.begin(), expected.end()));
            EXPECT_EQ(lines.recordCount(), 2 * expected.size());
        }
    }

    journal->close();
    automatic->close();
    // The closed windows are deleted through the event queue, so the queue is flushed before the
    // menu actions are expected to be enabled again.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE((*a)->Diario3->isEnabled());
    EXPECT_TRUE((*a)->DiarioEntradasAutomaticas1->isEnabled());
}

TEST_F(JournalQueriesTest, EachChoiceShowsItsBoxes) {
    (*a)->Diario3Click();
    (*a)->DiarioEntradasAutomaticas1Click();
    const QDate today = QDate::currentDate();
    // The cast of a null pointer stays null, so a window that failed to open is still caught by
    // the first assertion in the loop.
    for (JournalQuery* query : {static_cast<JournalQuery*>(newest<TfrmCon_DRO>()),
                                static_cast<JournalQuery*>(newest<TfrmCon_DRO2>())}) {
        ASSERT_NE(query, nullptr);
        SCOPED_TRACE(query->windowTitle().toStdString());
        // The two windows label the key box differently, "Id." in the automatic one and "ID." in
        // the other, so the expected text depends on which window this is.
        const bool automatic = query->objectName() == "frmCon_DRO2";
        EXPECT_EQ(query->cbxFiltro->currentText(), "Todos");
        EXPECT_EQ(query->cbxOrganizar->currentText(), "Por ID. Diario");
        EXPECT_EQ(query->speBuscar->minimum(), 1);
        EXPECT_EQ(query->speBuscar->maximum(), 999999999);
        const struct Case {
            JournalQuery::Filtro filter;
            bool spin, date1, date2;
            QString label1, label2;
        } cases[] = {
            {JournalQuery::PorIDDiario,
             true,
             false,
             false,
             automatic ? "Id. Driario:" : "ID. Driario:",
             {}},
            {JournalQuery::PorDia, false, true, false, "Dia:", {}},
            {JournalQuery::DesdeHasta, false, true, true, "Desde:", "Hasta:"},
            {JournalQuery::Todos, false, false, false, {}, {}},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(int(c.filter));
            // Values left by an earlier choice start over.
            query->speBuscar->setValue(77);
            query->dtpBuscar1->setDate(QDate(2001, 1, 1));
            query->dtpBuscar2->setDate(QDate(2001, 1, 1));
            query->cbxFiltro->setCurrentIndex(c.filter);
            query->cbxFiltroClick();
            // isHidden reports the widget's own state. isVisible would also be false whenever a
            // parent window is not on screen, and the check would then depend on how the tests are
            // run.
            EXPECT_EQ(!query->speBuscar->isHidden(), c.spin);
            EXPECT_EQ(!query->dtpBuscar1->isHidden(), c.date1);
            EXPECT_EQ(!query->dtpBuscar2->isHidden(), c.date2);
            EXPECT_EQ(!query->lblBuscar1->isHidden(), !c.label1.isEmpty());
            EXPECT_EQ(!query->lblBuscar2->isHidden(), !c.label2.isEmpty());
            if (!c.label1.isEmpty()) {
                EXPECT_EQ(query->lblBuscar1->text(), c.label1);
            }
            if (!c.label2.isEmpty()) {
                EXPECT_EQ(query->lblBuscar2->text(), c.label2);
            }
            // Restarted values are checked for the boxes in view; what a hidden box holds is left
            // open.
            if (c.spin) {
                EXPECT_EQ(query->speBuscar->value(), 1);
            }
            if (c.date1) {
                EXPECT_EQ(query->dtpBuscar1->date(), today);
            }
            if (c.date2) {
                EXPECT_EQ(query->dtpBuscar2->date(), today);
            }
        }
    }
}

TEST_F(JournalQueriesTest, ReportsRenderLikeTheirReferenceFiles) {
    const struct Case {
        const char* reference;
        // Opening is deferred to a function so that each window appears when its case's turn
        // comes, not while the table is being built.
        std::function<JournalQuery*()> open;
        JournalQuery::Filtro filter;
        QDate first, second;
    } cases[] = {
        // The manual and automatic entries of May, the range typed backwards.
        {"rptDRO2.txt",
         [&] {
             (*a)->Diario3Click();
             return static_cast<JournalQuery*>(newest<TfrmCon_DRO>());
         },
         JournalQuery::DesdeHasta, QDate(2013, 5, 31), QDate(2013, 5, 1)},
        // Every entry made by a document.
        {"rptDRO3.txt",
         [&] {
             (*a)->DiarioEntradasAutomaticas1Click();
             return static_cast<JournalQuery*>(newest<TfrmCon_DRO2>());
         },
         JournalQuery::Todos,
         {},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reference);
        JournalQuery* query = c.open();
        ASSERT_NE(query, nullptr);
        query->cbxFiltro->setCurrentIndex(c.filter);
        query->cbxFiltroClick();
        query->dtpBuscar1->setDate(c.first);
        query->dtpBuscar2->setDate(c.second);
        query->cbxOrganizar->setCurrentIndex(JournalQuery::PorFecha);
        query->cmdFiltrarClick();
        // "&Generar Reporte" previews exactly these pages.
        QPointer<report::ReportPreview> preview = query->cmdGenerarClick();
        // QPointer turns null if the preview is deleted, so this covers both a preview that was
        // not made and one that is already gone.
        ASSERT_TRUE(preview);
        // The previewed document is turned into text and compared as a whole, so a change in
        // layout, order or amounts shows up as a difference from the reference.
        EXPECT_TRUE(MatchesReference(report::renderText(preview->document()),
                                     QStringLiteral(TALLORA_TEST_DATA "/") + c.reference));
        preview->close();
    }
}

TEST_F(JournalQueriesTest, ALongDetailWrapsInsideThePageAboveTheEntrysLines) {
    const QString detail = QStringLiteral(
        "Registro de la factura de compra de pintura, masilla, lija y solventes para la "
        "reparacion de carroceria del vehiculo Taurix Campo Crucero Alto placa A123456, orden "
        "de trabajo 4512, pagada con el cheque 2041 del Banco Caribal Dominicano, segun acuerdo");
    // A condition on the test's own text: it may be edited, but has to stay within 255 characters.
    ASSERT_LE(detail.size(), 255);
    // Entry 602 is used because its amount, 250.50, occurs in no other entry, which lets the check
    // further down find its lines on the page.
    db().exec("UPDATE DAT_DRO SET DTA_DRO = ? WHERE ID_DRO = 602", {detail});
    (*a)->Diario3Click();
    JournalQuery* query = newest<TfrmCon_DRO>();
    ASSERT_NE(query, nullptr);
    QPointer<report::ReportPreview> preview = query->cmdGenerarClick();
    ASSERT_TRUE(preview);
    const report::Document& document = preview->document();
    // Page size and margins are in millimetres, like the item rectangles compared with this edge.
    const double right = document.sizeMm.width() - document.margins.right();
    // The wrapped lines (the only ones cut at their edges) of that entry's detail.
    const report::Page* page = nullptr;
    std::vector<const report::PageItem*> lines;
    // Collecting starts at the clipped text that begins with "Registro" and goes on with the
    // clipped texts after it until the pieces joined by spaces are as long as the detail. This
    // relies on items being stored in printing order.
    QStringList joined;
    for (const auto& each : document.pages)
        for (const auto& item : each.items)
            if (item.kind == report::PageItem::Kind::Text && item.clip &&
                (joined.isEmpty() ? item.text.startsWith(QStringLiteral("Registro"))
                                  : joined.join(' ').size() < detail.size())) {
                // Overwritten for each piece, so it ends as the page that holds the last detail
                // line, the one the entry's amounts are compared with.
                page = &each;
                lines.push_back(&item);
                joined << item.text;
            }
    ASSERT_NE(page, nullptr);
    // Joining with single spaces gives the text back only if it was broken at spaces and no word
    // was lost or cut.
    EXPECT_EQ(joined.join(' '), detail);
    ASSERT_GE(lines.size(), 2u);
    for (const report::PageItem* line : lines) {
        // The tolerance absorbs floating-point rounding in the sum of left edge and width; a line
        // that really runs into the margin exceeds it.
        EXPECT_LE(line->rect.right(), right + 1e-9);
        EXPECT_EQ(line->rect.left(), lines.front()->rect.left());
    }
    const report::PageItem* last = lines.back();
    // The entry's lines print below its last detail line.
    for (const auto& item : page->items) {
        if (item.text == u"250.50") {
            EXPECT_GE(item.rect.top(), last->rect.bottom());
        }
    }
    // With the variable unset nothing is written. The PDF is for looking at, and no check depends
    // on it.
    const QString folder = qEnvironmentVariable("TALLORA_SCREENSHOTS");
    if (!folder.isEmpty())
        report::saveDocument(document, report::ExportFormat::Pdf,
                             QDir(folder).filePath(QStringLiteral("diario-detalle-largo.pdf")));
    preview->close();
}

} // namespace
