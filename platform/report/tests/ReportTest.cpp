/*
 * Runs the report engine end to end: projects in a temporary folder are opened, bound to in-memory
 * tables or a database dataset, laid out into a Document of pages, and the result is checked as
 * page items, text, HTML, RTF, PDF, painted pixels or a preview window. The fixture holds the
 * folder and an engine rooted in it, and its helper performs the order most tests depend on: open
 * a project, bind its connections, set parameters, then lay out. Positions are in millimetres from
 * the page corner, so many expected values are sums of margins, band heights and item offsets.
 */
#include "data/Dataset.h"
#include "data/Money.h"
#include "report/ReportEngine.h"
#include "report/ReportError.h"
#include "report/ReportPreview.h"
#include "testing/OutsideFile.h"
#include "testing/ReferenceFile.h"
#include "testing/TestInstallation.h"

#include <QCoreApplication>
#include <QDate>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QProcess>
#include <QScreen>
#include <QScrollArea>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace tallora::report;
using tallora::data::Money;

namespace {

// REPORT_TEST_DATA has to be a string literal macro, because it is joined to the slash inside
// QStringLiteral while compiling.
QString dataPath(const QString& file) {
    return QStringLiteral(REPORT_TEST_DATA "/") + file;
}

// Compares output with a committed reference file (testing/ReferenceFile.h).
void expectReference(const QString& actual, const QString& file) {
    EXPECT_TRUE(tallora::testing::MatchesReference(actual, dataPath(file)));
}

// Parses the decimal text straight into Money, so an amount such as 100000000000000.01 reaches the
// table without passing through a double.
QVariant money(const char* text) {
    return QVariant::fromValue(Money::parse(QString::fromLatin1(text)));
}

// Keeps the order of page.items, which tests rely on when they look at the first texts of a page.
// List lookups on the result match a whole item text: contains("5") finds an item that reads
// exactly 5, not the 5 inside 1,475.65.
QStringList texts(const Page& page) {
    QStringList out;
    for (const auto& item : page.items)
        if (item.kind == PageItem::Kind::Text)
            out << item.text;
    return out;
}

// Movements of three accounts; the last one holds amounts whose sum a double
// gets wrong by two cents.
std::shared_ptr<TableConnection> movements() {
    auto table = std::make_shared<TableConnection>(
        QStringList{"CUENTA", "FECHA", "REFERENCIA", "MONTO", "TASA"});
    // Text goes through fromUtf8 because some references have accents. MONTO is stored as Money
    // and TASA as a plain double, so both kinds of number pass through the formatting.
    auto add = [&](const char* account, int day, const char* reference, const char* amount,
                   double rate) {
        table->addRow({QString::fromUtf8(account), QDate(2013, 1, day),
                       QString::fromUtf8(reference), money(amount), rate});
    };
    add("Caja General", 2, "Apertura de caja", "1250.50", 1);
    add("Caja General", 5, "Pago de luz", "-75.10", 1);
    add("Caja General", 9, "Cobro factura 118", "300.25", 58.25);
    add("Banco Popular", 3, "Depósito", "10000", 1);
    add("Banco Popular", 4, "Cheque 2041", "-2345.67", 1);
    add("Banco Popular", 7, "Transferencia", "1234.56", 43.1);
    add("Banco Popular", 10, "Comisión bancaria", "-12.50", 1);
    add("Banco Popular", 15, "Depósito", "890", 1);
    add("Cuentas por Cobrar", 20, "Saldo inicial", "100000000000000.01", 1);
    add("Cuentas por Cobrar", 21, "Ajuste", "0.01", 1);
    add("Cuentas por Cobrar", 22, "Ajuste", "0.01", 1);
    return table;
}

// googletest builds a new fixture object for each test, so the folder, the engine and the open
// project are never shared between tests. An image or project that one test writes is absent in
// the next, which the missing image case depends on.
class ReportTest : public ::testing::Test {
protected:
    // Builds the folder tree below the engine's root and copies the two committed projects into
    // it. Tests can then add or overwrite projects without touching the committed data.
    void SetUp() override {
        ASSERT_TRUE(folder_.isValid());
        QDir(folder_.path()).mkpath(QStringLiteral("Datos/Reportes"));
        QDir(folder_.path()).mkpath(QStringLiteral("Datos/Imagenes"));
        for (const char* name : {"rptPRUEBA", "rptPRUEBA2"})
            QFile::copy(dataPath(QStringLiteral("%1.rav").arg(QLatin1String(name))),
                        projectPath(QLatin1String(name)));
    }

    QString projectPath(const QString& name) const {
        return folder_.filePath(QStringLiteral("Datos/Reportes/%1.rav").arg(name));
    }

    // Overwrites a project of the same name, since WriteOnly truncates. The local QFile closes on
    // return, so the content is on disk before the engine opens it. An ASSERT failing here leaves
    // just this helper, not the calling test.
    void installProject(const QString& name, const QByteArray& xml) {
        QFile file(projectPath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(xml);
    }

    // The movements report, opened and bound as a window would.
    ReportEngine& movementsReport() {
        engine_.open(QStringLiteral("rptPRUEBA"));
        engine_.bind(QStringLiteral("MOVIMIENTOS"), movements());
        engine_.setParameter(QStringLiteral("PDContabilidad"), QStringLiteral("*+"));
        return engine_;
    }

    // Declared before engine_ because members are initialised in declaration order and the
    // engine's initialiser reads this folder's path. Destruction runs the other way, so the engine
    // goes before the folder is removed.
    QTemporaryDir folder_;
    ReportEngine engine_{folder_.path()};
};

// Covers the complete output in two formats. The page count is asserted first, so a changed break
// is reported as such before the long text comparison.
TEST_F(ReportTest, MovementsRenderLikeTheReferenceFiles) {
    const Document document = movementsReport().layOut();
    ASSERT_EQ(document.pageCount(), 2);
    expectReference(renderText(document), QStringLiteral("rptPRUEBA.txt"));
    expectReference(renderHtml(document), QStringLiteral("rptPRUEBA.html"));
}

// Checks by item what the reference files hold as a whole, so a failure names the rule that broke:
// what repeats after a break, what prints once, and how totals add up.
TEST_F(ReportTest, PageBreakRepeatsTheGroupHeaderAndTotalsAreExact) {
    const Document document = movementsReport().layOut();
    ASSERT_EQ(document.pageCount(), 2);
    const QStringList first = texts(document.pages[0]);
    const QStringList second = texts(document.pages[1]);

    EXPECT_TRUE(first.contains("Movimientos por Cuenta"));
    EXPECT_FALSE(second.contains("Movimientos por Cuenta")) << "the title prints once";
    EXPECT_TRUE(first.contains("*+")) << "the parameter";
    EXPECT_TRUE(first.contains("Taller")) << "a parameter left at its default";
    EXPECT_TRUE(first.contains("Página 1 de 2"));
    EXPECT_TRUE(second.contains("Página 2 de 2"));

    // The bank group starts on page 1 and ends on page 2, under its header again.
    EXPECT_TRUE(first.contains("Banco Popular"));
    EXPECT_TRUE(first.contains("1,475.65")) << "cash total";
    ASSERT_GE(second.size(), 6);
    // The order matters as well as the content: the column titles come first, then the group
    // header of the account that continues from page 1.
    EXPECT_EQ(second.mid(0, 6),
              QStringList({"Fecha", "Referencia", "Monto", "Tasa", "Cuenta:", "Banco Popular"}));
    EXPECT_TRUE(second.contains("9,766.39")) << "bank total";
    EXPECT_TRUE(second.contains("5")) << "bank rows";

    // Money adds exactly; in doubles the receivables total would come out .05.
    double inDoubles = 0;
    for (const char* amount : {"100000000000000.01", "0.01", "0.01"})
        inDoubles += QString::fromLatin1(amount).toDouble();
    // Guards the check below it: if doubles gave .03 too, the expected total would no longer prove
    // that Money is what adds the amounts.
    ASSERT_NE(QString::number(inDoubles, 'f', 2), QStringLiteral("100000000000000.03"));
    EXPECT_TRUE(second.contains("100,000,000,000,000.03")) << "receivables total";
    EXPECT_TRUE(second.contains("100,000,000,011,242.07")) << "grand total";
    // The grand count is 3 + 5 + 3 rows, so it runs over the groups instead of starting again at
    // each one.
    EXPECT_TRUE(second.contains("11")) << "grand count";

    // The page footer sits at the bottom of both pages (100 - 10 - 6 + 1 mm).
    for (const auto& page : document.pages)
        EXPECT_DOUBLE_EQ(page.items.back().rect.top(), 85);
}

// Joins a second connection to the first by key. Entry 1 has three lines (590 against 500 + 90),
// entry 2 has two (1200 against 1200) and entry 3 has none, which covers the empty detail.
TEST_F(ReportTest, MasterDetailPrintsEachEntryWithItsOwnLines) {
    QImage logo(16, 16, QImage::Format_RGB32);
    logo.fill(Qt::darkBlue);
    // The picture has to exist before the layout, because a project whose image is not found is an
    // error. The HTML check further down then expects it embedded as base64 data, not linked as a
    // file.
    ASSERT_TRUE(logo.save(folder_.filePath("Datos/Imagenes/logo.png")));

    auto entries = std::make_shared<TableConnection>(QStringList{"ID", "FECHA", "REF"});
    entries->addRow({1, QDate(2013, 1, 4), "Venta al contado"});
    entries->addRow({2, QDate(2013, 1, 8), "Pago a proveedor"});
    entries->addRow({3, QDate(2013, 1, 9), "Entrada sin líneas"});
    // Lines out of entry order, keys of another integer type than the entries'.
    auto lines =
        std::make_shared<TableConnection>(QStringList{"ENTRADA", "CUENTA", "DEBITO", "CREDITO"});
    // The keys arrive as 2, 1, 2, 1, 1 and as qlonglong, while ID holds int. A join that walked
    // both tables in step, or compared the variants' types, would lose lines or put them under the
    // wrong entry.
    lines->addRow({qlonglong(2), "Cuentas por Pagar", money("1200"), money("0")});
    lines->addRow({qlonglong(1), "Caja", money("590"), money("0")});
    lines->addRow({qlonglong(2), "Bancos", money("0"), money("1200")});
    lines->addRow({qlonglong(1), "Ventas", money("0"), money("500")});
    lines->addRow({qlonglong(1), "ITBIS por Pagar", money("0"), money("90")});
    auto period = std::make_shared<TableConnection>(QStringList{"DESDE", "HASTA"});
    period->addRow({QDate(2013, 1, 1), QDate(2013, 1, 31)});

    // The name is given here with its .rav ending, while other tests leave it out; both forms have
    // to open the same kind of file.
    engine_.open(QStringLiteral("rptPRUEBA2.rav"));
    engine_.bind(QStringLiteral("ENTRADAS"), entries);
    engine_.bind(QStringLiteral("lineas"), lines); // connection names ignore case
    engine_.bind(QStringLiteral("PERIODO"), period);
    const Document document = engine_.layOut();
    ASSERT_EQ(document.pageCount(), 1);
    EXPECT_NEAR(document.sizeMm.width(), 279.4, 0.1) << "Letter, landscape";
    expectReference(renderText(document), QStringLiteral("rptPRUEBA2.txt"));

    const QStringList all = texts(document.pages[0]);
    // Three entries but two line headers: entry 3 prints its own row and nothing for its lines.
    // The count takes items that read exactly Cuenta, so account names such as Cuentas por Pagar
    // do not add to it.
    EXPECT_EQ(all.count("Cuenta"), 2) << "the entry without lines has no line header";
    EXPECT_TRUE(renderHtml(document).contains("src=\"data:image/png;base64,"));
}

TEST_F(ReportTest, RtfOpensAndHoldsTheRows) {
    const QByteArray rtf = renderRtf(movementsReport().layOut());
    EXPECT_TRUE(rtf.startsWith("{\\rtf1"));
    EXPECT_TRUE(rtf.trimmed().endsWith('}'));
    // None of the report's texts contains a brace, so the braces counted are RTF groups, and an
    // unequal count means a group was left open or closed twice.
    EXPECT_EQ(rtf.count('{'), rtf.count('}'));
    // The break stands between pages, so two pages give one. Including the newline keeps longer
    // control words that begin with \page out of the count.
    EXPECT_EQ(rtf.count("\\page\n"), 1) << "two pages";
    for (const char* row : {"Caja General", "Apertura de caja", "1,250.50", "58.25",
                            "Dep\\u243?sito", "100,000,000,011,242.07", "P\\u225?gina 2 de 2"})
        EXPECT_TRUE(rtf.contains(row)) << row;
}

// Reads the text back with an external tool, because the PDF's own bytes are normally compressed
// and cannot be searched. Where the tool is absent the test is skipped, not failed.
TEST_F(ReportTest, PdfExportHoldsTheRows) {
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (pdftotext.isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    const QString pdf = folder_.filePath(QStringLiteral("movimientos.pdf"));
    movementsReport().exportTo(ExportFormat::Pdf, pdf);

    QProcess process;
    // The final dash sends the text to standard output, and -layout keeps the columns where they
    // stand on the page.
    process.start(pdftotext, {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    // Also returns false when the process could not be started, so the exit code below is read
    // only after a real run.
    ASSERT_TRUE(process.waitForFinished(60000));
    ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    const QString text = QString::fromUtf8(process.readAllStandardOutput());
    // pdftotext ends each page with a form feed, the last one included, so two pages give two,
    // unlike the single break expected in the RTF.
    EXPECT_EQ(text.count(QLatin1Char('\f')), 2) << "two pages";
    for (const char* row : {"Caja General", "Cobro factura 118", "1,475.65", "Banco Popular",
                            "100,000,000,011,242.07", "Página 1 de 2", "Página 2 de 2"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(row))) << row;
}

// Exports hold what the report shows (pay, amounts): each is written whole,
// readable by its owner alone whatever the umask, and never through a
// symbolic link, which would put it somewhere else than the name chosen.
TEST_F(ReportTest, ExportsArePrivateAndNeverFollowALink) {
    const tallora::testing::OutsideFile victim;
    const QDir out(folder_.path());
    // Two ways of leaving the folder: enlace is itself a link to a file, while carpeta is a link
    // to a directory, so carpeta/nuevo names a new file whose parent is the link.
    ASSERT_TRUE(QFile::link(victim.path(), out.filePath("enlace")));
    ASSERT_TRUE(QFile::link(victim.folder(), out.filePath("carpeta")));
    // With mask 022 a file created in the ordinary way (0666) would end up 0644. Expecting 0600
    // therefore shows that the export sets its own mode. The mask belongs to the whole process, so
    // the old value is kept and put back after the loop.
    const mode_t umask = ::umask(022);
    for (const ExportFormat format :
         {ExportFormat::Pdf, ExportFormat::Html, ExportFormat::Rtf, ExportFormat::Text}) {
        const QString name = QStringLiteral("nomina.") + formatSuffix(format);
        SCOPED_TRACE(name.toStdString());
        // An older export is replaced.
        ASSERT_TRUE(tallora::testing::OutsideFile::write(out.filePath(name), "viejo"));
        movementsReport().exportTo(format, out.filePath(name));
        EXPECT_EQ(tallora::testing::OutsideFile::modeOf(out.filePath(name)), 0600);
        QFile written(out.filePath(name));
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        // The old content was five bytes, so a size above 100 shows that the new export took its
        // place.
        EXPECT_GT(written.size(), 100);
        for (const QString& through : {out.filePath("enlace"), out.filePath("carpeta/nuevo")})
            EXPECT_THROW(movementsReport().exportTo(format, through), ReportError)
                << through.toStdString();
        EXPECT_TRUE(victim.untouched());
    }
    ::umask(umask);
}

// Each case drives a fresh engine to one mistake and checks a distinctive part of the message. The
// mistakes surface at different steps: some on open, one on setting a parameter, the others on
// layout when data, fields or images are needed.
TEST_F(ReportTest, MistakesAreClearErrors) {
    // Three broken projects, each for another reason: a parameter used but not declared, XML whose
    // text element is not closed, and well-formed XML with an element the format does not have.
    installProject("rptMAL", "<report><detail connection=\"X\" height=\"5\"><param name=\"P\" "
                             "x=\"0\" y=\"0\" w=\"5\" h=\"5\"/></detail></report>");
    installProject("rptROTO", "<report><title height=\"5\"><text x=\"0\" y=\"0\" w=\"5\" h=\"5\">"
                              "sin cerrar</title></report>");
    installProject("rptRARO", "<report><title height=\"5\"><texto/></title></report>");
    // Has the columns of the movements table except TASA. It has no rows either, so the missing
    // field must be reported even when there is no row to read it from.
    auto withoutRate =
        std::make_shared<TableConnection>(QStringList{"CUENTA", "FECHA", "REFERENCIA", "MONTO"});
    struct Case {
        const char* what;
        std::function<void(ReportEngine&)> action;
        const char* message;
    };
    const Case cases[] = {
        {"missing project", [](ReportEngine& e) { e.open("rptNOEXISTE"); },
         "No se encontró el reporte rptNOEXISTE"},
        {"name outside the report folder", [](ReportEngine& e) { e.open("../rptPRUEBA"); },
         "Nombre de reporte no válido"},
        {"unbound connection",
         [](ReportEngine& e) {
             e.open("rptPRUEBA");
             e.layOut();
         },
         "la conexión de datos MOVIMIENTOS no está enlazada"},
        {"unknown field",
         [&](ReportEngine& e) {
             e.open("rptPRUEBA");
             e.bind("MOVIMIENTOS", withoutRate);
             e.layOut();
         },
         "el campo TASA no existe en la conexión de datos MOVIMIENTOS"},
        {"unknown parameter",
         [](ReportEngine& e) {
             e.open("rptPRUEBA");
             e.setParameter("Fecha", "01/01/2013");
         },
         "El reporte rptPRUEBA no tiene el parámetro Fecha"},
        {"undeclared parameter in the project", [](ReportEngine& e) { e.open("rptMAL"); },
         "el parámetro \"P\" no está declarado"},
        {"malformed project", [](ReportEngine& e) { e.open("rptROTO"); },
         "El reporte rptROTO no es válido"},
        {"unknown item", [](ReportEngine& e) { e.open("rptRARO"); },
         "elemento desconocido <texto>"},
        {"missing image",
         [](ReportEngine& e) {
             // All three connections are bound, though to empty tables, so the layout gets past
             // the binding checks. What remains wrong is the logo, which this test never creates.
             e.open("rptPRUEBA2");
             e.bind("ENTRADAS",
                    std::make_shared<TableConnection>(QStringList{"ID", "FECHA", "REF"}));
             e.bind("LINEAS", std::make_shared<TableConnection>(
                                  QStringList{"ENTRADA", "CUENTA", "DEBITO", "CREDITO"}));
             e.bind("PERIODO", std::make_shared<TableConnection>(QStringList{"DESDE", "HASTA"}));
             e.layOut();
         },
         "no se encontró la imagen"},
        {"run without a project", [](ReportEngine& e) { e.layOut(); }, "No hay un reporte abierto"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new engine for each case keeps the project and bindings of the previous one from
        // hiding an error; the last case needs an engine that never opened anything.
        ReportEngine engine(folder_.path());
        try {
            c.action(engine);
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error& error) {
            EXPECT_TRUE(dynamic_cast<const ReportError*>(&error));
            EXPECT_TRUE(QString::fromUtf8(error.what()).contains(QString::fromUtf8(c.message)))
                << error.what();
        }
    }
}

// An empty page element gives the defaults: A4 portrait with margins of 10 mm. The second case
// uses four different margins so that a swapped side would show, and Letter turned on its side is
// 279.4 by 215.9 mm.
TEST_F(ReportTest, PageSetupIsReadAsWritten) {
    struct Case {
        const char* page;
        QSizeF size;
        QMarginsF margins;
    };
    const Case cases[] = {
        {"<page/>", {210, 297}, {10, 10, 10, 10}},
        {"<page size=\"Letter\" orientation=\"landscape\" left=\"5\" top=\"6\" right=\"7\" "
         "bottom=\"8\"/>",
         {279.4, 215.9},
         {5, 6, 7, 8}},
        {"<page size=\"custom\" width=\"210\" height=\"140\"/>", {210, 140}, {10, 10, 10, 10}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        const Project project =
            parseProject(QByteArray("<report>") + c.page + "</report>", QStringLiteral("rptX"));
        EXPECT_NEAR(project.pageSizeMm().width(), c.size.width(), 0.1);
        EXPECT_NEAR(project.pageSizeMm().height(), c.size.height(), 0.1);
        EXPECT_EQ(project.margins, c.margins);
    }
    EXPECT_THROW(parseProject("<report><page size=\"A5\"/></report>", "rptX"), ReportError);
    // The side margins add up to 220 mm on a page 210 mm wide, which leaves no room for content
    // and must be refused.
    EXPECT_THROW(parseProject("<report><page left=\"120\" right=\"100\"/></report>", "rptX"),
                 ReportError);
}

TEST_F(ReportTest, PreviewShowsTheLaidOutPages) {
    // QPointer becomes null when the window is destroyed, which lets the end of the test see the
    // deletion without touching a dangling pointer.
    QPointer<ReportPreview> preview = movementsReport().preview();
    ASSERT_TRUE(preview);
    EXPECT_TRUE(preview->isVisible());
    EXPECT_EQ(preview->document().pageCount(), 2);
    EXPECT_EQ(preview->currentPage(), 0);
    const QSize normal = preview->pageImage().size();
    EXPECT_GT(preview->pageImage().width(), 0);

    // Page numbers count from 0 here, so the last of two pages is 1 and a request past the end is
    // brought back to it.
    preview->showPage(5);
    EXPECT_EQ(preview->currentPage(), 1) << "stays on the last page";
    preview->setZoom(2);
    EXPECT_NEAR(preview->pageImage().width(), normal.width() * 2, 2);

    // Something was drawn: the page is not blank.
    QImage page = preview->pageImage();
    bool inked = false;
    // Samples every second pixel in both directions and stops at the first one that is not white,
    // which is enough to tell a drawn page from a blank one.
    for (int y = 0; y < page.height() && !inked; y += 2)
        for (int x = 0; x < page.width() && !inked; x += 2)
            inked = page.pixel(x, y) != qRgb(255, 255, 255);
    EXPECT_TRUE(inked);

    preview->close();
    // No event loop runs in the test, so the deferred deletion that closing requests would stay
    // queued. Sending those events by hand carries it out.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(preview) << "the preview deletes itself on close";
}

// A form asks for the preview and closes at once: the preview belongs to the
// outermost window the form lives in (the program's main window), never to
// the form or a dialog inside it.
TEST_F(ReportTest, PreviewBelongsToTheOutermostWindowAndOutlivesTheFormThatAsked) {
    QWidget program;
    auto* form = new QWidget(&program);
    auto* dialog = new QDialog(form);
    // The dialog is a window of its own, so asking this widget for its window() would stop at the
    // dialog. Reaching program takes a walk up through the parents.
    auto* button = new QWidget(dialog);
    // The cast gives the list one element type; QWidget* and QDialog* mixed in the braces would
    // not compile.
    for (QWidget* asker : {form, static_cast<QWidget*>(dialog), button}) {
        SCOPED_TRACE(asker->metaObject()->className());
        QPointer<ReportPreview> preview = movementsReport().preview(asker);
        ASSERT_TRUE(preview);
        EXPECT_EQ(preview->parentWidget(), &program);
        EXPECT_TRUE(preview->isWindow());
        EXPECT_TRUE(preview->isVisible());
        preview->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    QPointer<ReportPreview> preview = movementsReport().preview(button);
    // Deletes the dialog and the button too, as its children. A preview parented to one of these
    // three would go with them and leave the pointer null.
    delete form;
    ASSERT_TRUE(preview) << "the form went, its preview stays";
    EXPECT_TRUE(preview->isVisible());
    EXPECT_EQ(preview->document().pageCount(), 2);
    preview->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Works on the window itself and not through the engine, so that the page's shape can be changed
// before the window picks its size and zoom.
TEST_F(ReportTest, PreviewOpensInsideTheScreenShowingThePagesWidth) {
    // Portrait and landscape pages, on the screen the tests have.
    const QRect free = QGuiApplication::primaryScreen()->availableGeometry();
    for (auto orientation : {QPageLayout::Portrait, QPageLayout::Landscape}) {
        SCOPED_TRACE(int(orientation));
        Document document = movementsReport().layOut();
        document.orientation = orientation;
        // Swaps width and height when the page's shape does not match the orientation under test.
        // The items stay where the layout put them, since just the size of the page matters here.
        const bool wide = document.sizeMm.width() > document.sizeMm.height();
        if (wide != (orientation == QPageLayout::Landscape))
            document.sizeMm = document.sizeMm.transposed();
        // Lives on the stack, so it must not be closed here: closing makes the preview delete
        // itself, and the end of the loop body destroys it anyway.
        ReportPreview preview(document);
        preview.show();
        // Lets the pending show and resize events run, so that the geometry and the viewport width
        // read below are the final ones.
        QCoreApplication::processEvents();
        EXPECT_TRUE(free.contains(preview.frameGeometry())) << free.height();
        EXPECT_LE(preview.zoom(), 1.0);
        auto* scroll = preview.findChild<QScrollArea*>();
        ASSERT_NE(scroll, nullptr);
        // The whole width, at 100 % or as large as the window lets it be.
        EXPECT_LE(preview.pageImage().width(), scroll->viewport()->width());
        // Guards against a zoom that fits merely by being tiny: below 100 % the page has to fill
        // more than 80 % of the viewport's width.
        EXPECT_TRUE(preview.zoom() == 1.0 ||
                    preview.pageImage().width() > scroll->viewport()->width() * 8 / 10)
            << preview.zoom() << " " << preview.pageImage().width();
    }
}

// Notes with a wrapped text: a page 100 mm high whose body holds 64 mm of rows
// (10 + 8 of header above, 8 + 10 of footer below), each row 8 mm with its
// text of 5 mm lines at x 10..50 mm (20..60 mm on the page) and a rule under it.
constexpr char notesProject[] = R"(<report font="DejaVu Sans" fontSize="9">
  <page size="custom" width="150" height="100" left="10" top="10" right="10" bottom="10"/>
  <pageHeader height="8"><text x="0" y="1" w="40" h="5" bold="true">Notas</text></pageHeader>
  <detail connection="NOTAS" height="8">
    <field name="ID" x="0" y="1" w="8" h="5"/>
    <field name="TEXTO" x="10" y="1" w="40" h="5" wrap="true"/>
    <field name="MONTO" x="100" y="1" w="30" h="5" format="money" align="right"/>
    <line x="0" y="7" w="130" h="0"/>
  </detail>
  <summary height="6"><sum field="MONTO" x="100" y="0" w="30" h="5" format="money" align="right"/></summary>
  <pageFooter height="8"><pageNumber text="Página %1 de %2" x="80" y="2" w="50" h="5" align="right"/></pageFooter>
</report>)";

const QString longNote = QStringLiteral(
    "Ajuste por diferencia en la conciliacion bancaria del mes de noviembre, cheque devuelto "
    "por fondos insuficientes y comision cobrada por el banco");

// The wrapped lines of a note, top down: the page items within the text's columns.
std::vector<const PageItem*> noteLines(const Page& page) {
    std::vector<const PageItem*> lines;
    for (const auto& item : page.items)
        if (item.kind == PageItem::Kind::Text && item.rect.left() == 20)
            lines.push_back(&item);
    return lines;
}

// Where ink lies on a page painted at 10 pixels a mm, wrapped lines not cut at
// their edges, so that only the wrapping keeps them inside: the rightmost inked
// column (in mm) left of the amounts (100 mm) between `top` and `bottom` mm, or -1.
double inkRight(const Page& page, double top, double bottom) {
    Page unclipped = page;
    for (auto& item : unclipped.items)
        item.clip = false;
    constexpr double k = 10;
    QImage image(1000, 1000, QImage::Format_RGB32);
    // Keeps the image's stated resolution equal to the painting scale: 10 pixels a mm are 10000
    // dots a metre. Text sized in points follows the resolution of the device, so a different
    // value could make letters too large or too small for their columns.
    image.setDotsPerMeterX(int(k * 1000));
    image.setDotsPerMeterY(int(k * 1000));
    image.fill(Qt::white);
    QPainter painter(&image);
    paintPage(painter, unclipped, k);
    painter.end();
    // Goes column by column from the right, so the first dark pixel found is the answer: pixel
    // column 598 gives 59.8 mm. The grey limit of 160 passes over the faint edge pixels of
    // smoothed letters.
    for (int x = image.width() - 1; x >= 0; --x)
        for (int y = int(top * k); y < int(bottom * k); ++y)
            if (qGray(image.pixel(x, y)) < 160)
                return x / k;
    return -1;
}

class WrapTest : public ReportTest {
protected:
    // Lays out one row per text, numbered from 1, each with the amount 100.10, so a total tells
    // how many rows it covered. The project is written again on each call and the pages are
    // returned by value.
    Document notes(const std::vector<QString>& texts) {
        installProject("rptNOTAS", notesProject);
        auto table = std::make_shared<TableConnection>(QStringList{"ID", "TEXTO", "MONTO"});
        int id = 0;
        for (const QString& text : texts)
            table->addRow({++id, text, money("100.10")});
        engine_.open(QStringLiteral("rptNOTAS"));
        engine_.bind(QStringLiteral("NOTAS"), table);
        return engine_.layOut();
    }
};

TEST_F(WrapTest, ALongTextWrapsAtSpacesWithinItsWidthAndItsBandGrows) {
    const Document document = notes({longNote, QStringLiteral("Corta")});
    ASSERT_EQ(document.pageCount(), 1);
    const Page& page = document.pages[0];
    const auto lines = noteLines(page);
    ASSERT_GE(lines.size(), 4u);
    const size_t wrapped = lines.size() - 1; // the last one is the second row's
    QStringList joined;
    for (size_t i = 0; i < wrapped; ++i) {
        SCOPED_TRACE(i);
        // The first line is at 19 mm: 10 of margin, 8 of page header and the field's own 1.
        EXPECT_DOUBLE_EQ(lines[i]->rect.top(), 19 + 5.0 * double(i)) << "5 mm lines";
        EXPECT_DOUBLE_EQ(lines[i]->rect.width(), 40);
        EXPECT_TRUE(lines[i]->clip);
        EXPECT_FALSE(lines[i]->text.startsWith(' ') || lines[i]->text.endsWith(' '));
        joined << lines[i]->text;
        // One pixel is 0.1 mm, so the limit allows one pixel beyond the field's right edge at 60
        // mm (10 + 10 + 40).
        EXPECT_LE(inkRight(page, lines[i]->rect.top(), lines[i]->rect.bottom()), 60.1)
            << lines[i]->text.toStdString();
        // Puts the next line's first word back at the end of this one and paints it alone on a
        // page. If that stayed within 60 mm, the text had been broken too early.
        if (i + 1 < wrapped) { // a line breaks only where the next word no longer fits
            Page probe;
            probe.items.push_back(*lines[i]);
            probe.items[0].text += ' ' + lines[i + 1]->text.section(' ', 0, 0);
            EXPECT_GT(inkRight(probe, lines[i]->rect.top(), lines[i]->rect.bottom()), 60)
                << probe.items[0].text.toStdString();
        }
    }
    EXPECT_EQ(joined.join(' '), longNote) << "every word, in order, broken at spaces";
    // The short note is counted too: its field also wraps, so its single line is cut at its edges
    // like the others.
    EXPECT_EQ(renderHtml(document).count("overflow: hidden; text-align"), qsizetype(lines.size()))
        << "a page file cuts the lines at their edges too";

    // The row grew by its extra lines: the rule under it and the next row moved down.
    const double grown = 5.0 * double(wrapped - 1);
    std::vector<double> rules;
    for (const auto& item : page.items)
        if (item.kind == PageItem::Kind::Line)
            rules.push_back(item.rect.top());
    ASSERT_EQ(rules.size(), 2u);
    EXPECT_DOUBLE_EQ(rules[0], 25 + grown);
    EXPECT_DOUBLE_EQ(lines.back()->rect.top(), 19 + 8 + grown);
    EXPECT_DOUBLE_EQ(rules[1], 25 + 8 + grown);
    EXPECT_EQ(lines.back()->text, "Corta");
    // Items beside the text stay on its first line.
    EXPECT_TRUE(texts(page).contains("100.10"));
    for (const auto& item : page.items) {
        if (item.text == u"1") {
            EXPECT_DOUBLE_EQ(item.rect.top(), 19);
        }
    }
}

// A word of 69 characters without a space has no place to break, so it has to be split between
// letters and still stay within the column.
TEST_F(WrapTest, AWordWiderThanTheFieldIsBrokenInsideIt) {
    const QString code =
        QStringLiteral("REF-") + QString(60, QLatin1Char('W')) + QStringLiteral("-2026");
    const Document document = notes({QStringLiteral("Ver ") + code + QStringLiteral(" fin")});
    const Page& page = document.pages[0];
    const auto lines = noteLines(page);
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines.front()->text, "Ver") << "the long word starts its own line";
    EXPECT_EQ(lines.back()->text.right(3), "fin");
    QString rest;
    for (size_t i = 1; i < lines.size(); ++i)
        rest += lines[i]->text;
    // Tests the beginning and not equality because the last piece may share its line with the word
    // that follows. The pieces are joined without a separator, so a lost or doubled letter would
    // show.
    EXPECT_TRUE(rest.startsWith(code)) << "the word's pieces, in order";
    for (const PageItem* line : lines) {
        SCOPED_TRACE(line->text.toStdString());
        EXPECT_LE(inkRight(page, line->rect.top(), line->rect.bottom()), 60.1);
    }
}

TEST_F(WrapTest, AGrownBandThatNoLongerFitsMovesWholeToTheNextPage) {
    // Seven short rows fill 56 of the body's 64 mm: an eighth of one line
    // would fit, the long one (several lines) does not.
    std::vector<QString> rows(7, QStringLiteral("Corta"));
    rows.push_back(longNote);
    const Document document = notes(rows);
    ASSERT_EQ(document.pageCount(), 2);
    const auto first = noteLines(document.pages[0]);
    const auto second = noteLines(document.pages[1]);
    EXPECT_EQ(first.size(), 7u) << "nothing of the long note on page 1";
    ASSERT_GE(second.size(), 3u);
    EXPECT_DOUBLE_EQ(second.front()->rect.top(), 19) << "below the page header again";
    EXPECT_EQ(texts(document.pages[1]).mid(0, 1), QStringList{"Notas"});
    QStringList joined;
    for (const PageItem* line : second)
        joined << line->text;
    EXPECT_EQ(joined.join(' '), longNote);
    // Taken by reference because the inner loop recognises the footer by its address, which a copy
    // would not share.
    for (const auto& page : document.pages) {
        // The footer keeps its place and nothing runs into it (100 - 10 - 8).
        EXPECT_DOUBLE_EQ(page.items.back().rect.top(), 84);
        for (const auto& item : page.items) {
            if (&item != &page.items.back()) {
                // The body ends at 82 mm, where the footer band begins. The tiny allowance absorbs
                // rounding from adding up band heights as doubles.
                EXPECT_LE(item.rect.bottom(), 82 + 1e-9) << item.text.toStdString();
            }
        }
    }
    EXPECT_TRUE(texts(document.pages[0]).contains("Página 1 de 2"));
    EXPECT_TRUE(texts(document.pages[1]).contains("Página 2 de 2"));
    // Eight rows of 100.10. The seven on page 1 count as well, so the sum carries across the
    // break.
    EXPECT_TRUE(texts(document.pages[1]).contains("800.80")) << "the total of all rows";
}

// A value other than a proper flag is refused instead of being read as false, and the attribute is
// refused on an element that has no text to wrap.
TEST_F(WrapTest, WrapIsAFlagOfTextsAndFields) {
    EXPECT_NO_THROW(parseProject(R"(<report><title height="5"><text x="0" y="0" w="5" h="5" )"
                                 R"(wrap="true">a b</text></title></report>)",
                                 "rptX"));
    EXPECT_THROW(parseProject(R"(<report><title height="5"><text x="0" y="0" w="5" h="5" )"
                              R"(wrap="si">a b</text></title></report>)",
                              "rptX"),
                 ReportError);
    EXPECT_THROW(parseProject(R"(<report><title height="5"><line x="0" y="0" w="5" h="0" )"
                              R"(wrap="true"/></title></report>)",
                              "rptX"),
                 ReportError);
}

// Loads the real projects, not test data. Each file is a separate check with its name in the
// trace, so one broken project does not hide the next.
TEST(ReportProjects, EveryInstalledProjectLoads) {
    const QDir dir(QStringLiteral(REPORT_PROJECTS));
    for (const QString& file : dir.entryList({QStringLiteral("*.rav")}, QDir::Files)) {
        SCOPED_TRACE(file.toStdString());
        EXPECT_NO_THROW(loadProject(dir.filePath(file)));
    }
}

// A Dataset as a connection: every row read through its pages, calculated
// fields included, and the window's current row left where it was.
TEST(DatasetConnectionTest, ReadsAllRowsAndLeavesTheCurrentRow) {
    using namespace tallora::data;
    auto& installation = tallora::testing::TestInstallation::get();
    // The table is created in both databases because the installation has a main one and a mirror.
    // It may remain from an earlier run, so it is created only if absent and then emptied.
    for (const QString& database : {installation.mainDatabase(), installation.mirrorDatabase()})
        installation.adminConnection()->exec(
            QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (ID_R INT NOT NULL AUTO_INCREMENT "
                           "PRIMARY KEY, GRP_R VARCHAR(10) NOT NULL, MNT_R DECIMAL(19,4) NOT NULL) "
                           "ENGINE=InnoDB")
                .arg(Connection::qualified(database, "T_RPT")));
    installation.clearTables({"T_RPT"});
    Connection& db = installation.connection();
    // The first three rows form group A, the other four group B. The values of 0.3333 have more
    // decimals than the report prints, which shows where rounding takes place.
    const char* amounts[] = {
        "100000000000000.01", "0.01", "0.01", "10.10", "20.20", "0.3333", "0.3333"};
    for (int i = 0; i < 7; ++i)
        db.exec("INSERT INTO T_RPT (GRP_R, MNT_R) VALUES (?, ?)",
                {i < 3 ? "A" : "B", QString::fromLatin1(amounts[i])});

    Dataset rows(db);
    rows.setPaging(2, 2); // the report reads past what the dataset keeps
    rows.addCalculatedField("DOBLE_R", FieldType::Money, [](const RowRef& r) {
        return QVariant::fromValue(r.value("MNT_R").value<Money>() * 2);
    });
    // Group footers print when the value changes, so rows of one group must come together.
    // Ordering by the key returns them as inserted: the three of A, then the four of B.
    TableOptions byKey;
    byKey.orderBy = "ID_R";
    rows.openTable("T_RPT", byKey);
    // Positions count from 0, so this is the second row, with 0.01. It differs from the first
    // row's amount, so a dataset sent back to the start would be noticed.
    rows.setPosition(1);

    QTemporaryDir folder;
    QDir(folder.path()).mkpath("Datos/Reportes");
    QFile project(folder.filePath("Datos/Reportes/rptGRUPOS.rav"));
    ASSERT_TRUE(project.open(QIODevice::WriteOnly));
    project.write(R"(<report>
  <detail connection="FILAS">
    <group field="GRP_R">
      <footer height="5">
        <field name="GRP_R" x="0" y="0" w="10" h="5"/>
        <sum field="MNT_R" format="money" x="10" y="0" w="50" h="5" align="right"/>
        <sum field="DOBLE_R" format="money" x="60" y="0" w="50" h="5" align="right"/>
        <count x="110" y="0" w="10" h="5" align="right"/>
      </footer>
    </group>
  </detail>
</report>)");
    // Flushes the project to disk; the engine reads it by name while this object still exists.
    project.close();

    ReportEngine engine(folder.path());
    engine.open("rptGRUPOS");
    engine.bind("FILAS", rows);
    // B adds up to 30.9666 and prints 30.97, while its doubled field adds up to 61.9332 and prints
    // 61.93. Rounding happens once, on the total: rounding each amount first would give 30.96, and
    // doubling the printed total 61.94.
    EXPECT_EQ(renderText(engine.layOut()).toStdString(),
              "A       100,000,000,000,000.03   200,000,000,000,000.06    3\n"
              "B                        30.97                    61.93    4\n");
    EXPECT_EQ(rows.position(), 1);
    EXPECT_EQ(rows.state(), DatasetState::Browse);
    EXPECT_EQ(rows.field("MNT_R").asMoney(), Money::parse("0.01"));

    // The binding stays in the engine after the first layout, and the second one goes back to the
    // dataset instead of reusing the rows already read.
    rows.close();
    EXPECT_THROW(engine.layOut(), ReportError)
        << "a closed dataset is an error, not an empty report";
}

} // namespace
