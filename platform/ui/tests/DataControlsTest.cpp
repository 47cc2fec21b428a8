// A small demonstration of each data-aware control on a real dataset: the
// user's change reaches the dataset (and, posted, the database); a new
// current row reaches the control.

#include "ui/DataControls.h"
#include "Printing.h"
#include "data/DataError.h"
#include "data/Dataset.h"
#include "testing/TestInstallation.h"
#include "ui/ChildWindow.h"
#include "ui/MainWindow.h"
#include "ui/ScriptedDialogs.h"
#include "ui/WindowsOnScreen.h"

#include <QApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <optional>

using namespace tallora::ui;
using tallora::data::Connection;
using tallora::data::Dataset;
using tallora::data::DatasetState;
using tallora::data::Money;
using tallora::testing::TestInstallation;

// Fixture for the tests of the bound controls. Two tables are made once for the suite and refilled
// before each test with the same rows, so a test starts with `demo` in browse state on the ANA row
// and PEDRO after it. Tests compare three places: the control's text, the dataset's current value
// and, through `stored`, the row in the database.
class DataControls : public ::testing::Test {
protected:
    // Runs once, before the first test. It drops the tables first, so a table left by an earlier
    // run cannot bring other columns or rows with it.
    static void SetUpTestSuite() {
        auto admin = TestInstallation::get().adminConnection();
        admin->exec("DROP TABLE IF EXISTS UI_DEM");
        admin->exec("DROP TABLE IF EXISTS UI_CLS");
        admin->exec("CREATE TABLE UI_CLS (ID_CLS SMALLINT UNSIGNED NOT NULL PRIMARY KEY, "
                    "DSC_CLS VARCHAR(30) NOT NULL)");
        // The column definitions are part of what the tests check: the 20 of NOM_DEM and the 40 of
        // DSC_DEM become the length limits of their boxes, and the defaults let a new row be
        // posted with just a name typed. TEL_DEM has 13 places because its punctuation is stored;
        // RNC_DEM has 11 for digits alone.
        admin->exec(
            "CREATE TABLE UI_DEM (ID_DEM INT NOT NULL AUTO_INCREMENT PRIMARY KEY, "
            "NOM_DEM VARCHAR(20) NOT NULL DEFAULT '', TEL_DEM VARCHAR(13), "
            "RNC_DEM VARCHAR(11), MNT_DEM DECIMAL(19,4) NOT NULL DEFAULT 0, FCH_DEM DATE, "
            "EST_DEM VARCHAR(2) NOT NULL DEFAULT 'AC', ACT_DEM SMALLINT NOT NULL DEFAULT 0, "
            "COD_CLS SMALLINT UNSIGNED NOT NULL DEFAULT 1, DSC_DEM VARCHAR(40), "
            "CNT_DEM INT, VAL_DEM DOUBLE NOT NULL DEFAULT 0)");
        // The tables were made over the administrator's connection, so the shared one must drop
        // what it remembers of tables before a dataset is opened on the new ones.
        TestInstallation::get().connection().forgetTableInfo();
    }

    // DELETE empties the tables but does not start AUTO_INCREMENT again, so the ids keep rising
    // from test to test. That is why `firstId` is read from the dataset instead of being taken as
    // 1.
    void SetUp() override {
        db.exec("DELETE FROM UI_DEM");
        db.exec("DELETE FROM UI_CLS");
        db.exec("INSERT INTO UI_CLS VALUES (1, 'Activos'), (2, 'Pasivos'), (3, 'Capital')");
        // Twenty values bound in column order, ten to a row. VAL_DEM is left out and takes its
        // default of 0. The two rows differ in every column given, so a control that failed to
        // follow the dataset to the second row would show it.
        db.exec("INSERT INTO UI_DEM (NOM_DEM, TEL_DEM, RNC_DEM, MNT_DEM, FCH_DEM, EST_DEM, "
                "ACT_DEM, COD_CLS, DSC_DEM, CNT_DEM) VALUES "
                "(?, ?, ?, ?, ?, ?, ?, ?, ?, ?), (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                {"ANA",
                 "(809)555-0001",
                 "00100000001",
                 "10.5000",
                 QDate(2024, 1, 31),
                 "AC",
                 1,
                 2,
                 "Primera",
                 5,
                 "PEDRO",
                 "(829)555-0002",
                 "40212345671",
                 "1234567.8900",
                 QDate(2023, 12, 1),
                 "IC",
                 0,
                 3,
                 "Segunda",
                 7});
        // The order by key fixes which row is current after opening (ANA, inserted first) and the
        // place of each class in a list: 1, 2, 3 at indexes 0, 1, 2.
        tallora::data::TableOptions byKey;
        byKey.orderBy = "ID_DEM";
        demo.openTable("UI_DEM", byKey);
        byKey.orderBy = "ID_CLS";
        classes.openTable("UI_CLS", byKey);
        firstId = demo.value("ID_DEM").toInt();
    }

    // Reads the column straight from the table, past the dataset, so it shows what was posted and
    // not what is being edited. The column name is put into the SQL text because a name cannot be
    // a bound parameter; the id is bound.
    QVariant stored(const char* column, int id) {
        return db.scalar(QString("SELECT %1 FROM UI_DEM WHERE ID_DEM = ?").arg(column), {id});
    }

    // Types as a user would, one key event at a time, over the selected old text. A plain setText
    // would not do: QLineEdit reports typed changes and program changes differently, and these
    // tests are about typed ones.
    static void retype(QLineEdit& edit, const QString& text) {
        edit.setFocus();
        edit.selectAll();
        QTest::keyClicks(&edit, text);
    }

    // Declared before the datasets because members are built in order of declaration and both
    // datasets take this reference. The connection belongs to the installation and outlives the
    // test.
    Connection& db = TestInstallation::get().connection();
    Dataset demo{db};
    Dataset classes{db};
    int firstId = 0;
};

// Follows one box through the whole round: typing opens the edit, post writes it, moving changes
// the text, cancel brings the old text back and an appended row starts from its defaults.
TEST_F(DataControls, ALineEditWritesItsFieldAndFollowsTheCurrentRow) {
    LineEdit txtNombre;
    txtNombre.bind(demo, "NOM_DEM");
    txtNombre.show();
    EXPECT_EQ(txtNombre.text(), "ANA");
    EXPECT_EQ(txtNombre.maxLength(), 20); // the column's

    retype(txtNombre, "MARIA");
    EXPECT_EQ(demo.state(), DatasetState::Edit); // typing put the dataset in edit
    EXPECT_EQ(demo.value("NOM_DEM").toString(), "MARIA");
    EXPECT_EQ(stored("NOM_DEM", firstId).toString(), "ANA"); // nothing posted yet
    demo.post();
    EXPECT_EQ(stored("NOM_DEM", firstId).toString(), "MARIA");

    demo.next();
    EXPECT_EQ(txtNombre.text(), "PEDRO");
    // Another hand changes the field: the edit shows it.
    demo.edit();
    // Set through the dataset and not the box, so this checks the way back, from field to control,
    // while an edit is open.
    demo.setValue("NOM_DEM", "JUAN");
    EXPECT_EQ(txtNombre.text(), "JUAN");
    demo.cancel();
    EXPECT_EQ(txtNombre.text(), "PEDRO");

    // A new row shows its defaults and takes what is typed.
    demo.append();
    EXPECT_EQ(txtNombre.text(), "");
    // The other columns are not touched: the row can be posted because they are nullable or have
    // defaults.
    retype(txtNombre, "LUISA");
    EXPECT_EQ(demo.state(), DatasetState::Insert);
    demo.post();
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM UI_DEM WHERE NOM_DEM = 'LUISA'").toInt(), 1);
}

TEST_F(DataControls, ACapitalsBoxOverSmallLettersIsNoChangeWhenItsRowIsShownAgain) {
    // Changed behind the dataset's back, so the requery is needed before the box can see the small
    // letters.
    db.exec("UPDATE UI_DEM SET NOM_DEM = 'Ana Diaz' WHERE ID_DEM = ?", {firstId});
    demo.requery();
    LineEdit txtNombre;
    txtNombre.setUpperCase(true);
    txtNombre.bind(demo, "NOM_DEM");
    txtNombre.show();
    EXPECT_EQ(txtNombre.text(), "ANA DIAZ");

    // The row shown again (as after a save's read-back) leaves the box as it
    // is: no new text, the cursor where the user left it.
    txtNombre.setCursorPosition(3);
    // The spy is attached after binding and after placing the cursor, so it counts just what
    // refreshRow causes. Comparing the box's capitals with the field's raw text would see a
    // difference here and set the text again, which would also move the cursor.
    QSignalSpy changed(&txtNombre, &QLineEdit::textChanged);
    demo.refreshRow();
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(txtNombre.cursorPosition(), 3);
    EXPECT_EQ(txtNombre.text(), "ANA DIAZ");
    EXPECT_EQ(demo.value("NOM_DEM").toString(), "Ana Diaz"); // shown, not written
}

TEST_F(DataControls, MoneyBoxesAreRightAligned) {
    // The column's type or the display format can make a money box: MNT_DEM, a DECIMAL column, is
    // aligned right with no format set, while the whole number CNT_DEM is aligned right only in
    // the case that asks for the money format.
    struct Case {
        const char* field;
        bool moneyFormat;
        bool right;
    } cases[] = {{"MNT_DEM", false, true},
                 {"CNT_DEM", true, true},
                 {"NOM_DEM", false, false},
                 {"CNT_DEM", false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        LineEdit box;
        if (c.moneyFormat)
            box.setDisplayFormat(tallora::data::DisplayFormat::Money);
        box.bind(demo, c.field);
        EXPECT_EQ(bool(box.alignment() & Qt::AlignRight), c.right);
    }
}

// The second part of the mask decides what is stored. With 1 the literals go to the field, so the
// telephone is kept as "(809)555-1234"; with 0 they are only shown, so "402-1234567-1" is kept as
// "40212345671".
TEST_F(DataControls, MaskedEditsStoreTheirTextWithOrWithoutLiterals) {
    LineEdit txtTelefono;
    txtTelefono.setEditMask("!\\(999\\)999\\-9999;1;_");
    txtTelefono.bind(demo, "TEL_DEM");
    LineEdit txtRNC;
    txtRNC.setEditMask("999\\-9999999\\-9;0;_");
    txtRNC.bind(demo, "RNC_DEM");
    LineEdit txtFecha;
    txtFecha.setEditMask("!99/99/0000;1;_");
    txtFecha.bind(demo, "FCH_DEM");
    EXPECT_EQ(txtTelefono.displayText(), "(809)555-0001");
    EXPECT_EQ(txtRNC.displayText(), "001-0000000-1");
    EXPECT_EQ(txtFecha.displayText(), "31/01/2024");

    // Only the digits are typed; the mask supplies the punctuation and the keys land in the blanks
    // between.
    retype(txtTelefono, "8095551234");
    retype(txtRNC, "40212345671");
    // Day first: 05032024 fills 05/03/2024, which is the 5th of March and not the 3rd of May.
    retype(txtFecha, "05032024");
    EXPECT_EQ(demo.value("TEL_DEM").toString(), "(809)555-1234");
    EXPECT_EQ(demo.value("RNC_DEM").toString(), "40212345671");
    EXPECT_EQ(demo.value("FCH_DEM").toDate(), QDate(2024, 3, 5));
    demo.post();
    EXPECT_EQ(stored("TEL_DEM", firstId).toString(), "(809)555-1234");
    EXPECT_EQ(stored("RNC_DEM", firstId).toString(), "40212345671");
    EXPECT_EQ(stored("FCH_DEM", firstId).toDate(), QDate(2024, 3, 5));

    demo.next();
    EXPECT_EQ(txtRNC.displayText(), "402-1234567-1");
    EXPECT_EQ(txtFecha.displayText(), "01/12/2023");
}

// A box writes its field while the user types, but only when the text reads as a value. Text that
// does not read leaves the field as it was, and leaving this date box puts the field's value back
// on show.
TEST_F(DataControls, HalfTypedValuesAreNotWrittenAndShowTheFieldAgainOnLeaving) {
    QWidget window;
    LineEdit txtFecha(&window);
    txtFecha.setEditMask("!99/99/0000;1;_");
    txtFecha.bind(demo, "FCH_DEM");
    LineEdit txtMonto(&window);
    txtMonto.bind(demo, "MNT_DEM");
    LineEdit other(&window);
    window.show();
    // Qt sends focus events only within the active window; without this, moving the focus to
    // `other` would not tell the boxes that they were left.
    QApplication::setActiveWindow(&window);
    EXPECT_EQ(txtMonto.text(), "10.50");

    retype(txtFecha, "310220"); // 31/02/20__: not a date
    EXPECT_EQ(demo.value("FCH_DEM").toDate(), QDate(2024, 1, 31));
    other.setFocus();
    EXPECT_EQ(txtFecha.displayText(), "31/01/2024");

    // The field takes the value at once, with the grouping comma removed, but the text stays as
    // typed until the box is left. That is why the next check finds "1,500.5" and not "1,500.50".
    retype(txtMonto, "1,500.5");
    EXPECT_EQ(demo.value("MNT_DEM").value<Money>(), Money::parse("1500.5"));
    retype(txtMonto, "abc"); // letters are not typed into a money box
    EXPECT_EQ(txtMonto.text(), "1,500.5");
    // The refused letters left the selection standing, so one Backspace clears the box. An emptied
    // amount is written as null, not as zero.
    QTest::keyClick(&txtMonto, Qt::Key_Backspace); // all selected: emptied
    EXPECT_EQ(txtMonto.text(), "");
    EXPECT_TRUE(demo.value("MNT_DEM").isNull());
    retype(txtMonto, "1234567.8");
    // Leaving is what formats the amount: "1234567.8" becomes "1,234,567.80", with the field's
    // value unchanged.
    other.setFocus();
    EXPECT_EQ(txtMonto.text(), "1,234,567.80");
    EXPECT_EQ(demo.value("MNT_DEM").value<Money>(), Money::parse("1234567.8"));
}

namespace {

// The ways a user leaves a box: Tab, Enter (the forms move on with it) and a
// click elsewhere.
enum class WayOut { Tab, Enter, Click };

// Sends the two keys to the box itself, so the box handles them as from a keyboard. Enter moves
// the focus only where the test has connected returnPressed to do so. The click is played by
// giving `elsewhere` the focus with the mouse as reason; no mouse event is sent.
void leave(QLineEdit& box, QWidget& elsewhere, WayOut way) {
    switch (way) {
    case WayOut::Tab:
        QTest::keyClick(&box, Qt::Key_Tab);
        break;
    case WayOut::Enter:
        QTest::keyClick(&box, Qt::Key_Return);
        break;
    case WayOut::Click:
        elsewhere.setFocus(Qt::MouseFocusReason);
        break;
    }
}

// A form that works its totals out as the focus leaves a box, before the box
// itself hears of it (an event filter).
class TotalsOnLeaving : public QObject {
public:
    // The box is made the parent, so the filter lives as long as the box and callers need not keep
    // the pointer.
    TotalsOnLeaving(QWidget* box, std::function<void()> totals)
        : QObject(box), totals_(std::move(totals)) {
        box->installEventFilter(this);
    }

protected:
    // Runs the totals on FocusOut and returns false, so the event still goes on to the box. The
    // order matters: an event filter sees the event before the widget does, so the dataset changes
    // while the box has typed text it has not yet settled.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::FocusOut)
            totals_();
        return false;
    }

private:
    std::function<void()> totals_;
};

} // namespace

// Runs every case through the three ways out, with a form that changes the same row both before
// the box hears of the leaving (the filter) and after it (editingFinished). Neither change may
// replace the typed text with the old amount or hide the refusal.
TEST_F(DataControls, AMoneyBoxStoresWhatIsTypedOrRefusesItWithAWordWhateverTheFormDoesOnLeaving) {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* txtMonto = new LineEdit;
    txtMonto->bind(demo, "MNT_DEM");
    auto* txtSaldo = new LineEdit; // a second amount, which may be negative
    txtSaldo->setNegativeAllowed(true);
    // Bound to the same field as txtMonto, so a case can use either box and still be checked
    // against MNT_DEM.
    txtSaldo->bind(demo, "MNT_DEM");
    auto* other = new LineEdit;
    for (QWidget* w : std::initializer_list<QWidget*>{txtMonto, txtSaldo, other})
        layout->addWidget(w);
    window.show();
    QApplication::setActiveWindow(&window);
    // As the document forms do: leaving an amount recomputes the row, and Enter moves on.
    int recomputed = 0;
    // Both handlers write to other fields of the row the boxes show, which makes the dataset
    // announce a change in the middle of the box's own leaving.
    for (LineEdit* box : {txtMonto, txtSaldo}) {
        QObject::connect(box, &QLineEdit::editingFinished, &window, [&] {
            // The counter goes into the name, so each recomputing writes a different text and is a
            // real change to the row.
            ++recomputed;
            demo.setValue("NOM_DEM", QStringLiteral("TOTAL %1").arg(recomputed));
        });
        new TotalsOnLeaving(box, [&] { demo.setValue("DSC_DEM", QStringLiteral("TOTALES")); });
        QObject::connect(box, &QLineEdit::returnPressed, other, [other] { other->setFocus(); });
    }
    struct Case {
        const char* typed;
        const char* stored; // nullptr: refused, the field keeps 10.50
        const char* shown;  // after leaving the box
        bool signedBox = false;
    };
    // Size is limited by value as well as by number of digits: 123456789012345.67, with fifteen
    // digits before the point, is held, while 999999999999999, also fifteen, is refused. Commas
    // are optional, but where used they must part groups of three: "1,000.50" reads and "1,00.50"
    // does not.
    const Case cases[] = {
        {"1,000.50", "1000.50", "1,000.50"},
        {"1000.5", "1000.50", "1,000.50"},
        {"1,234,567.89", "1234567.89", "1,234,567.89"},
        {"1000.10", "1000.10", "1,000.10"},
        {"1000.100", "1000.10", "1,000.10"}, // a zero past the cents changes nothing
        {"1000.125", nullptr, "1000.125"},   // more decimals than the box keeps
        {"0.005", nullptr, "0.005"},
        {"12,50", nullptr, "12,50"}, // a comma is no decimal point
        {"1,0,0.5", nullptr, "1,0,0.5"},
        {"1,00.50", nullptr, "1,00.50"},
        {"1.000,50", nullptr, "1.000,50"}, // separators in the wrong order
        {"-100", nullptr, "-100"},         // a negative amount where none is held
        {"-25.5", "-25.50", "-25.50", true},
        {"-", nullptr, "-", true},
        {"123456789012345.67", "123456789012345.67", "123,456,789,012,345.67"},
        {"1000000000000000", nullptr, "1000000000000000"},     // sixteen digits
        {"999999999999999.99", nullptr, "999999999999999.99"}, // past what an amount holds
        {"999999999999999", nullptr, "999999999999999"},
    };
    for (const WayOut way : {WayOut::Tab, WayOut::Enter, WayOut::Click}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.typed << " left by " << int(way));
            LineEdit& box = c.signedBox ? *txtSaldo : *txtMonto;
            // Each case starts from 10.50 in an open edit, so a refused text can be told by the
            // field still holding that amount. The cancel at the end of the case puts the row
            // back.
            demo.edit();
            demo.setValue("MNT_DEM", Money::parse("10.5"));
            ScriptedDialogs dialogs;
            // The dialog is announced before the typing, and the message quotes the text exactly
            // as typed. For an accepted amount no dialog is announced.
            if (!c.stored)
                dialogs.expectError(
                    QStringLiteral("\"%1\" no es una cantidad valida").arg(c.typed));
            retype(box, QString::fromLatin1(c.typed));
            // Counted after the typing, so the difference covers only what leaving the box sets
            // off.
            const int before = recomputed;
            leave(box, *other, way);
            dialogs.verify();
            // Enter with a refused text stays in the box, to mend it.
            EXPECT_EQ(box.hasFocus(), way == WayOut::Enter && !c.stored);
            EXPECT_EQ(box.text(), c.shown);
            // A refused case compares with the 10.5 set at the start: the typing must not have
            // written a part of the text either, such as the 12 of "12,50".
            EXPECT_EQ(demo.value("MNT_DEM").value<Money>(),
                      Money::parse(QString::fromLatin1(c.stored ? c.stored : "10.5")));
            // The form hears of an amount it can use, never of a refused one.
            EXPECT_EQ(recomputed - before, c.stored ? 1 : 0);
            // Whatever the form does next, a refused text stays for the user to mend.
            demo.setValue("NOM_DEM", QStringLiteral("OTRO"));
            // The box is bound to this row and hears of the change to NOM_DEM; reloading its own
            // field now would put 10.50 over the text the user has to mend.
            EXPECT_EQ(box.text(), c.shown);
            demo.cancel();
        }
    }
}

// Salaries kept in a floating column and shown as money take what the money
// boxes take: the keys they let through, the decimals they keep, the range.
TEST_F(DataControls, AnAmountInAFloatingColumnIsReadByTheMoneyBoxesRules) {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* txtSalario = new LineEdit;
    txtSalario->bind(demo, "VAL_DEM");
    // Set after bind here, and before it in MoneyBoxesAreRightAligned, so the format has to take
    // effect in either order.
    txtSalario->setDisplayFormat(tallora::data::DisplayFormat::Money);
    auto* other = new LineEdit;
    layout->addWidget(txtSalario);
    layout->addWidget(other);
    window.show();
    QApplication::setActiveWindow(&window);
    EXPECT_TRUE(txtSalario->isMoneyBox());
    struct Case {
        const char* typed;
        std::optional<double> stored; // none: refused, the field keeps 7.25
        const char* shown;
    } cases[] = {
        {"1,000.50", 1000.5, "1,000.50"},
        {"1000.125", {}, "1000.125"},
        {"12,50", {}, "12,50"},
        {"1.000,50", {}, "1.000,50"},
        {"-100", {}, "-100"},
        {"1000000000000000", {}, "1000000000000000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        demo.edit();
        // The start value is not zero, the column's default, so a refusal that cleared the field
        // would be noticed. 7.25 has an exact binary form.
        demo.setValue("VAL_DEM", 7.25);
        ScriptedDialogs dialogs;
        if (!c.stored)
            dialogs.expectError(QStringLiteral("\"%1\" no es una cantidad valida").arg(c.typed));
        retype(*txtSalario, QString::fromLatin1(c.typed));
        leave(*txtSalario, *other, WayOut::Tab);
        dialogs.verify();
        EXPECT_EQ(txtSalario->text(), c.shown);
        // A refused case has no stored value, and value_or then expects the 7.25 set above.
        EXPECT_DOUBLE_EQ(demo.value("VAL_DEM").toDouble(), c.stored.value_or(7.25));
        demo.cancel();
    }
}

// The whole number box lets the keys of "-5" through and judges the text when it is left, so the
// refused text is still there afterwards. 99999999999 has only digits but is past 2147483647, the
// largest INT.
TEST_F(DataControls, WholeNumbersAndRatesAreRefusedWithAWordWhenTheyDoNotRead) {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* txtNumero = new LineEdit;
    txtNumero->bind(demo, "CNT_DEM");
    auto* other = new LineEdit;
    layout->addWidget(txtNumero);
    layout->addWidget(other);
    window.show();
    QApplication::setActiveWindow(&window);
    struct Case {
        const char* typed;
        QVariant stored; // null: refused, the field keeps 5
    } cases[] = {
        {"1250", 1250},
        {"-5", {}},          // no negative number where the box takes none
        {"99999999999", {}}, // past what the column holds
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        ScriptedDialogs dialogs;
        if (c.stored.isNull())
            dialogs.expectError(QStringLiteral("\"%1\" no es un numero valido").arg(c.typed));
        // No edit is opened first: the typing does that, from the 5 stored for ANA. The cancel at
        // the end brings the 5 back for the next case.
        retype(*txtNumero, QString::fromLatin1(c.typed));
        leave(*txtNumero, *other, WayOut::Tab);
        dialogs.verify();
        EXPECT_EQ(txtNumero->text(), c.typed);
        EXPECT_EQ(demo.value("CNT_DEM").toInt(), c.stored.isNull() ? 5 : c.stored.toInt());
        demo.cancel();
    }
}

// With no field to tell its type, the box learns from setValueKind that it holds money. What was
// typed is then read with typedValue, which is empty when the text was refused.
TEST_F(DataControls, AnUnboundMoneyBoxReadsItsTextByTheSameRules) {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* txtMonto = new LineEdit;
    txtMonto->setValueKind(tallora::data::FieldType::Money);
    auto* other = new LineEdit;
    layout->addWidget(txtMonto);
    layout->addWidget(other);
    window.show();
    QApplication::setActiveWindow(&window);
    EXPECT_TRUE(txtMonto->isMoneyBox());
    EXPECT_TRUE(bool(txtMonto->alignment() & Qt::AlignRight));

    retype(*txtMonto, "1,500.25");
    leave(*txtMonto, *other, WayOut::Tab);
    EXPECT_EQ(txtMonto->text(), "1,500.25");
    // An assertion and not an expectation, because the next line dereferences the optional.
    ASSERT_TRUE(txtMonto->typedValue());
    EXPECT_EQ(txtMonto->typedValue()->value<Money>(), Money::parse("1500.25"));

    ScriptedDialogs dialogs;
    dialogs.expectError("\"12,50\" no es una cantidad valida");
    retype(*txtMonto, "12,50");
    leave(*txtMonto, *other, WayOut::Tab);
    dialogs.verify();
    EXPECT_FALSE(txtMonto->typedValue());
}

// TypedValuesAccepted is the check a form makes before it saves: it goes over the boxes of the
// window, settles what was typed and not yet judged, and gives false with the focus in the box
// that refused. It must work without any box having lost the focus, as when a shortcut key accepts
// the form.
TEST_F(DataControls, AFormAcceptsOnlyWhenItsBoxesHoldWhatTheyShow) {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* txtMonto = new LineEdit;
    txtMonto->bind(demo, "MNT_DEM");
    auto* txtCodigo = new QLineEdit;
    int lookups = 0;
    bool found = false;
    // The function given to the lookup tells whether the code was found. `found` is captured by
    // reference, so the test can change the answer between calls.
    auto* lookup = new CodeLookup(txtCodigo, [&] {
        ++lookups;
        return found;
    });
    auto* other = new LineEdit;
    for (QWidget* w : std::initializer_list<QWidget*>{txtMonto, txtCodigo, other})
        layout->addWidget(w);
    window.show();
    QApplication::setActiveWindow(&window);
    EXPECT_TRUE(TypedValuesAccepted(window));

    // A refused amount, accepted by a key without leaving the box: refused again.
    {
        ScriptedDialogs dialogs;
        dialogs.expectError("\"12,50\" no es una cantidad valida");
        retype(*txtMonto, "12,50");
        // The focus is still in the box, so it is this call, and not a FocusOut, that brings up
        // the refusal.
        EXPECT_FALSE(TypedValuesAccepted(window));
        dialogs.verify();
        EXPECT_TRUE(txtMonto->hasFocus());
        EXPECT_EQ(txtMonto->text(), "12,50");
    }
    retype(*txtMonto, "12.50");
    EXPECT_TRUE(TypedValuesAccepted(window));

    // A code typed and not yet looked up is looked up first.
    txtCodigo->setFocus();
    QTest::keyClicks(txtCodigo, "4410");
    // Typing alone marks the code as pending; the lookup has not run yet.
    EXPECT_TRUE(lookup->isPending());
    EXPECT_FALSE(TypedValuesAccepted(window));
    EXPECT_EQ(lookups, 1);
    EXPECT_TRUE(txtCodigo->hasFocus());
    found = true;
    // The code not found stayed pending for this check, so it is looked up again, without being
    // typed again, and now passes: two lookups in all. Once found it is settled, and the third
    // call makes no lookup.
    EXPECT_TRUE(TypedValuesAccepted(window));
    EXPECT_EQ(lookups, 2);
    EXPECT_TRUE(TypedValuesAccepted(window)) << "looked up: nothing pending";
    EXPECT_EQ(lookups, 2);
    demo.cancel();
}

// The same rules are checked for a line edit and a spin box: a typed code is looked up once
// however the box is left, and a box left without typing makes no lookup.
TEST_F(DataControls, ACodeBoxLooksItsCodeUpOnEveryWayOut) {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* txtCodigo = new QLineEdit;
    auto* speCodigo = new SpinEdit;
    speCodigo->setBounds(1, 999999999);
    auto* other = new LineEdit;
    for (QWidget* w : std::initializer_list<QWidget*>{txtCodigo, speCodigo, other})
        layout->addWidget(w);
    window.show();
    QApplication::setActiveWindow(&window);
    QStringList looked;
    bool found = true;
    // Both lookups write the code they were asked for into `looked`, so its size counts the calls
    // and its entries show which text or value was read.
    auto* textLookup = new CodeLookup(txtCodigo, [&] {
        looked << txtCodigo->text();
        return found;
    });
    auto* spinLookup = new CodeLookup(speCodigo, [&] {
        looked << QString::number(speCodigo->value());
        return found;
    });
    // `of` finds the lookup attached to a box and gives null for a box that has none.
    EXPECT_EQ(CodeLookup::of(txtCodigo), textLookup);
    EXPECT_EQ(CodeLookup::of(speCodigo), spinLookup);
    EXPECT_EQ(CodeLookup::of(other), nullptr);
    // Enter moves on, as the forms do.
    QObject::connect(txtCodigo, &QLineEdit::returnPressed, other, [other] { other->setFocus(); });
    QObject::connect(speCodigo, &SpinEdit::enterPressed, other, [other] { other->setFocus(); });

    // Selects the old code before typing. The two box types are cast separately because QWidget
    // has no selectAll; the static_cast holds only as long as the callers pass nothing but a
    // QLineEdit or a SpinEdit.
    auto typeInto = [](QWidget& box, const char* code) {
        box.setFocus();
        if (auto* line = qobject_cast<QLineEdit*>(&box))
            line->selectAll();
        else
            static_cast<SpinEdit&>(box).selectAll();
        QTest::keyClicks(&box, code);
    };
    for (QWidget* box : std::initializer_list<QWidget*>{txtCodigo, speCodigo}) {
        for (const WayOut way : {WayOut::Tab, WayOut::Enter, WayOut::Click}) {
            SCOPED_TRACE(testing::Message() << box->metaObject()->className() << int(way));
            looked.clear();
            found = true;
            typeInto(*box, "4410");
            switch (way) {
            case WayOut::Tab:
                QTest::keyClick(box, Qt::Key_Tab);
                break;
            case WayOut::Enter:
                QTest::keyClick(box, Qt::Key_Return);
                break;
            case WayOut::Click:
                other->setFocus(Qt::MouseFocusReason);
                break;
            }
            // With Enter the box meets two occasions, the key and then the loss of focus it
            // causes. The second must find nothing pending, or the list would hold "4410" twice.
            EXPECT_EQ(looked, QStringList{"4410"}) << "once, whichever way";
            EXPECT_FALSE(box->hasFocus());
            // Entered and left again without typing: nothing to look up.
            box->setFocus();
            other->setFocus(Qt::MouseFocusReason);
            EXPECT_EQ(looked.size(), 1);
        }
        // Enter with a code not found stays in the box.
        looked.clear();
        found = false;
        typeInto(*box, "77");
        // The refused lookup has to stop the move to `other` that Enter is connected to for both
        // boxes.
        QTest::keyClick(box, Qt::Key_Return);
        EXPECT_EQ(looked, QStringList{"77"});
        EXPECT_TRUE(box->hasFocus());
        // Leaving a refused code does not ask again, unlike TypedValuesAccepted, which does. The
        // user can so go elsewhere without a second refusal of the same code.
        other->setFocus(Qt::MouseFocusReason);
        EXPECT_EQ(looked.size(), 1) << "a code refused is not looked up again on leaving";
    }
    // A code the form puts in the box is no code typed.
    txtCodigo->setText("5500");
    EXPECT_FALSE(textLookup->isPending());
}

// While a save holds the dataset its controls follow none of the posts and
// edits it goes through; each shows the row once, when the last hold ends,
// and follows the dataset again after.
TEST_F(DataControls, AHeldDatasetsControlsShowItOnceTheLastHoldEnds) {
    int shown = 0;
    // A bare link whose show function only counts, to measure how often a control would be
    // redrawn; the line edit beside it shows the text a user would see.
    FieldLink counted([&] { ++shown; });
    counted.bind(demo, "DSC_DEM");
    LineEdit txtDescripcion;
    txtDescripcion.bind(demo, "DSC_DEM");
    // Starts the count here, so that calls made while binding are not part of it.
    shown = 0;
    {
        // The hold lasts as long as this object. Holds nest: when the inner one ends the outer one
        // still stands, so nothing may be shown yet.
        const FieldLink::Hold save(demo);
        {
            const FieldLink::Hold inner(demo);
            demo.edit();
            demo.setValue("DSC_DEM", "Guardada");
            demo.post();
        }
        // Between the end of the inner hold and that of the outer one: a hold that was a plain
        // flag, cleared by the inner end, would let these changes through.
        demo.edit();
        demo.post();
        EXPECT_EQ(shown, 0);
        EXPECT_EQ(txtDescripcion.text(), "Primera");
    }
    // Two edits, a change and two posts have passed, yet the control is shown once, with the final
    // value.
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(txtDescripcion.text(), "Guardada");
    demo.next();
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(txtDescripcion.text(), "Segunda");
}

TEST_F(DataControls, AMemoWritesUpToTheColumnsLength) {
    Memo memDescripcion;
    memDescripcion.bind(demo, "DSC_DEM");
    EXPECT_EQ(memDescripcion.toPlainText(), "Primera");
    EXPECT_EQ(memDescripcion.maxLength(), 40);
    memDescripcion.selectAll();
    // The text has 45 characters, the line break counted as one. The limit of 40 cuts the last
    // word, "sigue", and keeps the space before it, so the stored text ends in a space.
    memDescripcion.insertPlainText(QString("Linea uno\nLinea dos que sigue y sigue y sigue"));
    EXPECT_EQ(demo.value("DSC_DEM").toString(), "Linea uno\nLinea dos que sigue y sigue y ");
    EXPECT_EQ(memDescripcion.toPlainText().size(), 40);
    demo.post();
    demo.next();
    EXPECT_EQ(memDescripcion.toPlainText(), "Segunda");
    EXPECT_EQ(stored("DSC_DEM", firstId).toString().size(), 40);
}

// Two datasets meet in this control: `classes` gives the rows to list and `demo` holds the key.
// The text shown comes from the row of `classes` whose ID_CLS equals COD_CLS.
TEST_F(DataControls, ALookupComboListsTheLookupAndStoresTheKey) {
    LookupCombo cbxClase;
    cbxClase.setList(classes, "ID_CLS", "DSC_CLS");
    cbxClase.bind(demo, "COD_CLS");
    QSignalSpy chosen(&cbxClase, &LookupCombo::keyChosen);
    cbxClase.show();
    ASSERT_EQ(cbxClase.count(), 3);
    EXPECT_EQ(cbxClase.currentText(), "Pasivos");

    // The list follows the key order, so Down goes from "Pasivos", key 2 at index 1, to key 3 at
    // index 2. The signal carries the key and not the index.
    QTest::keyClick(&cbxClase, Qt::Key_Down); // the user picks "Capital"
    EXPECT_EQ(demo.value("COD_CLS").toInt(), 3);
    ASSERT_EQ(chosen.size(), 1);
    EXPECT_EQ(chosen[0][0].toInt(), 3);
    demo.post();
    EXPECT_EQ(stored("COD_CLS", firstId).toInt(), 3);

    demo.next();
    EXPECT_EQ(cbxClase.currentText(), "Capital");
    // A key the lookup does not hold shows nothing; a new lookup row is listed.
    demo.edit();
    demo.setValue("COD_CLS", 4);
    // Index -1 is Qt's empty selection. The field keeps its 4: a key missing from the list is not
    // overwritten.
    EXPECT_EQ(cbxClase.currentIndex(), -1);
    classes.append();
    classes.setValue("ID_CLS", 4);
    classes.setValue("DSC_CLS", "Costos");
    classes.post();
    // Posting the new class fills the list again, and the 4 still waiting in the field now finds
    // its row, so "Costos" appears without anyone choosing it.
    EXPECT_EQ(cbxClase.count(), 4);
    EXPECT_EQ(cbxClase.currentText(), "Costos");
}

// Checks both directions of the change: ANA's 1 is clicked to 0 and posted, then PEDRO's 0 is
// clicked to 1.
TEST_F(DataControls, ACheckBoxStoresOneOrZero) {
    CheckBox chkActivo("Activo");
    chkActivo.bind(demo, "ACT_DEM");
    chkActivo.show();
    EXPECT_TRUE(chkActivo.isChecked());
    QTest::mouseClick(&chkActivo, Qt::LeftButton);
    EXPECT_EQ(demo.value("ACT_DEM").toInt(), 0);
    demo.post();
    EXPECT_EQ(stored("ACT_DEM", firstId).toInt(), 0);
    demo.next();
    EXPECT_FALSE(chkActivo.isChecked());
    QTest::mouseClick(&chkActivo, Qt::LeftButton);
    EXPECT_EQ(demo.value("ACT_DEM").toInt(), 1);
}

TEST_F(DataControls, ARadioGroupStoresTheValueOfTheCheckedItem) {
    RadioGroup rgpEstado("Estado");
    // The captions and the stored values are parallel lists: the item at index 2 shows "Cerrada"
    // and stores "CE".
    rgpEstado.setItems({"Activa", "Inactiva", "Cerrada"}, {"AC", "IC", "CE"});
    rgpEstado.bind(demo, "EST_DEM");
    QSignalSpy chosen(&rgpEstado, &RadioGroup::itemChosen);
    rgpEstado.show();
    EXPECT_EQ(rgpEstado.itemIndex(), 0);

    QTest::mouseClick(rgpEstado.button(2), Qt::LeftButton);
    EXPECT_EQ(demo.value("EST_DEM").toString(), "CE");
    EXPECT_EQ(chosen.size(), 1);
    demo.post();
    EXPECT_EQ(stored("EST_DEM", firstId).toString(), "CE");

    demo.next();
    EXPECT_EQ(rgpEstado.itemIndex(), 1);
    // Read-only: shown, but a click changes nothing.
    rgpEstado.setReadOnly(true);
    QTest::mouseClick(rgpEstado.button(0), Qt::LeftButton);
    EXPECT_EQ(rgpEstado.itemIndex(), 1);
    EXPECT_EQ(demo.value("EST_DEM").toString(), "IC");
    // The refused click must not even open an edit, or the user would later be left with a row to
    // save or cancel that was not changed.
    EXPECT_EQ(demo.state(), DatasetState::Browse);
}

TEST_F(DataControls, ASpinEditKeepsItsBoundsAndActsOnEnter) {
    SpinEdit speCodigo;
    speCodigo.setBounds(1, 999999999);
    speCodigo.setMaxLength(9);
    speCodigo.bind(demo, "CNT_DEM");
    QSignalSpy enter(&speCodigo, &SpinEdit::enterPressed);
    speCodigo.show();
    EXPECT_EQ(speCodigo.value(), 5);

    speCodigo.selectAll();
    // Ten digits are typed and the length limit of 9 drops the last, which leaves 123456789,
    // inside the bounds. Without the limit the number would be 1234567890, past the upper bound.
    QTest::keyClicks(&speCodigo, "1234567890");
    QTest::keyClick(&speCodigo, Qt::Key_Return);
    EXPECT_EQ(enter.size(), 1);
    EXPECT_EQ(speCodigo.value(), 123456789);
    EXPECT_EQ(demo.value("CNT_DEM").toInt(), 123456789);
    demo.post();
    demo.next();
    EXPECT_EQ(speCodigo.value(), 7);

    SpinEdit unbounded; // bounds 0 and 0: none
    unbounded.setValue(-5);
    EXPECT_EQ(unbounded.value(), -5);
    // A large value close to the top of an int (2147483647), to show that no other limit applies
    // when the bounds are 0 and 0.
    unbounded.setValue(2000000000);
    EXPECT_EQ(unbounded.value(), 2000000000);
}

// Here the value is set by the program and still reaches the field, so a form can fill the date
// without the keyboard.
TEST_F(DataControls, ADateEditShowsAnEmptyDateBlankAndWritesTheChosenDate) {
    DateEdit txtFecha;
    txtFecha.bind(demo, "FCH_DEM");
    EXPECT_EQ(txtFecha.value(), QDate(2024, 1, 31));
    EXPECT_EQ(txtFecha.text(), "31/01/2024");
    txtFecha.setValue(QDate(2024, 2, 29));
    EXPECT_EQ(demo.value("FCH_DEM").toDate(), QDate(2024, 2, 29));
    // An invalid QDate stands for no date: the field becomes null and the box is blank instead of
    // showing some least date.
    txtFecha.setValue(QDate());
    EXPECT_TRUE(demo.value("FCH_DEM").isNull());
    // Trimmed because the blank text may be made of spaces.
    EXPECT_EQ(txtFecha.text().trimmed(), "");
    demo.post();
    EXPECT_TRUE(stored("FCH_DEM", firstId).isNull());
    demo.next();
    EXPECT_EQ(txtFecha.value(), QDate(2023, 12, 1));
}

// Grid, dataset and line edit share one current row: moving the dataset moves the grid's row, and
// clicking a row moves the dataset, which in turn changes the text of the edit.
TEST_F(DataControls, TheGridsCurrentRowIsTheDatasets) {
    Grid grdDatos(demo, {{"ID_DEM", "ID#", 40},
                         {"NOM_DEM", "Nombre", 120},
                         {"MNT_DEM", "Monto", 90, tallora::data::DisplayFormat::Money}});
    LineEdit txtNombre;
    txtNombre.bind(demo, "NOM_DEM");
    grdDatos.resize(400, 200);
    grdDatos.show();
    // Asserted because the next line reads row 1. Column 2 there is 1234567.8900, shown through
    // the money format with commas and two decimals.
    ASSERT_EQ(grdDatos.model()->rowCount(), 2);
    EXPECT_EQ(grdDatos.model()->index(1, 2).data().toString(), "1,234,567.89");
    EXPECT_EQ(grdDatos.currentIndex().row(), 0);
    EXPECT_EQ(grdDatos.columnWidth(1), 120);

    demo.next();
    EXPECT_EQ(grdDatos.currentIndex().row(), 1);
    const QRect firstRow = grdDatos.visualRect(grdDatos.model()->index(0, 1));
    // Sent to the viewport, since that is the widget of an item view that receives the mouse, and
    // visualRect gives its coordinates.
    QTest::mouseClick(grdDatos.viewport(), Qt::LeftButton, {}, firstRow.center());
    EXPECT_EQ(demo.position(), 0);
    EXPECT_EQ(txtNombre.text(), "ANA");
}

TEST_F(DataControls, GridColumnsShowTheirHeadersAndFirstPageWhole) {
    Dataset q(db);
    // RNC_DEM is read under the name NCF_DEM to get a column of that name. Its values have 11
    // digits, yet the column must have room for 19, so its width cannot come from the rows.
    q.openQuery("SELECT NOM_DEM, MNT_DEM, RNC_DEM AS NCF_DEM FROM UI_DEM ORDER BY ID_DEM");
    MdiMainWindow main;
    main.resize(1280, 800);
    main.show();
    auto* window = new ChildWindow;
    // Narrower than the columns will need, and the widths declared below (10, 10 and 0) cut every
    // header, so both the columns and the window have to grow.
    window->setClientSize(160, 120);
    auto* grid = new Grid(
        q, {{"NOM_DEM", "Nombre", 10},
            {"MNT_DEM", "Monto Facturado al Cliente", 10, tallora::data::DisplayFormat::Money},
            {"NCF_DEM", "NCF", 0}});
    auto* layout = new QVBoxLayout(window->body());
    layout->addWidget(grid);
    main.showChild(window);
    // Lets the pending layout and resize events run; the widths are not settled before that.
    QCoreApplication::processEvents();
    EXPECT_EQ(ElidedGridTexts(*window), QStringList());
    // An NCF column is wide enough for the longest number, whatever its rows hold.
    EXPECT_GE(grid->columnWidth(2), grid->fontMetrics().horizontalAdvance(QString(19, u'0')));
    // The window grew to show the columns, and stays inside the area.
    int columns = 0;
    for (int c = 0; c < 3; ++c)
        columns += grid->columnWidth(c);
    EXPECT_GE(grid->viewport()->width(), columns);
    EXPECT_TRUE(main.mdiArea()->viewport()->rect().contains(window->geometry()));

    // Rows read again with longer values widen their column, and the window
    // keeps its width: the buttons a form places by its right edge stay where
    // the user saw them. Shorter values give back only what the other columns
    // need to be seen whole.
    const int name = grid->columnWidth(0);
    const int windowWidth = window->width();
    // 19 characters, within the 20 of the column and much wider than "PEDRO", the longest name
    // until now.
    db.exec("UPDATE UI_DEM SET NOM_DEM = 'MARIA ALTAGRACIA PE' WHERE NOM_DEM = 'ANA'");
    q.requery();
    QCoreApplication::processEvents();
    EXPECT_GT(grid->columnWidth(0), name);
    EXPECT_EQ(window->width(), windowWidth);
    db.exec("UPDATE UI_DEM SET NOM_DEM = 'A'");
    q.requery();
    QCoreApplication::processEvents();
    // With every name down to "A" the column may shrink, but not below its first width, and the
    // columns together must fit the grid: a scroll bar maximum of 0 means there is nothing to
    // scroll sideways.
    EXPECT_GE(grid->columnWidth(0), name);
    EXPECT_EQ(grid->horizontalScrollBar()->maximum(), 0);
}

// Columns declared wider than the widest possible window must shrink until no sideways scrolling
// is left, but not so far that a text is cut.
TEST_F(DataControls, ColumnsWiderThanTheAreaGiveBackWhatTheirTextsDoNotNeed) {
    Dataset q(db);
    q.openQuery("SELECT NOM_DEM, MNT_DEM, RNC_DEM AS NCF_DEM FROM UI_DEM ORDER BY ID_DEM");
    MdiMainWindow main;
    main.resize(1280, 800);
    main.show();
    QCoreApplication::processEvents();
    const int area = main.mdiArea()->viewport()->width();
    struct Case {
        const char* name;
        int overBy; // pixels the columns pass the widest window's grid
    };
    // The declared widths add up to the area's width plus overBy: (area - 300 + overBy) + 150 +
    // 150. The case of one pixel guards the edge, where a small rounding or a forgotten border
    // would leave a scroll bar for almost nothing.
    for (const Case& c : {Case{"a few pixels", 12}, Case{"one pixel", 1}}) {
        SCOPED_TRACE(c.name);
        auto* window = new ChildWindow;
        window->setClientSize(300, 200);
        // The names' column declared far wider than its texts.
        auto* grid = new Grid(q, {{"NOM_DEM", "Nombre", area - 300 + c.overBy},
                                  {"MNT_DEM", "Monto", 150, tallora::data::DisplayFormat::Money},
                                  {"NCF_DEM", "NCF", 150}});
        auto* layout = new QVBoxLayout(window->body());
        layout->addWidget(grid);
        main.showChild(window);
        // Run twice because handling the first round of events can post new ones, such as a layout
        // after a resize.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        EXPECT_EQ(grid->horizontalScrollBar()->maximum(), 0);
        EXPECT_EQ(ElidedGridTexts(*window), QStringList());
        window->close();
        // processEvents does not carry out deferred deletions when no event loop is running, so
        // they are sent by hand. The closed window is then gone before the next case opens its own
        // in the same area.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(DataControls, AGridsKeysLeaveItForItsTargetsAndEnterOrADoubleClickChoosesTheRow) {
    // In an MDI area, as the programs show their windows: the area must not
    // take Ctrl+Tab from the grid.
    QMdiArea area;
    auto* window = new QWidget;
    auto* txtValor = new QLineEdit(window);
    auto* grdDatos = new Grid(demo, {{"ID_DEM", "ID#", 40}, {"NOM_DEM", "Nombre", 120}}, window);
    auto* cmdSeleccionar = new QPushButton(QStringLiteral("&Seleccionar"), window);
    auto* layout = new QVBoxLayout(window);
    layout->addWidget(txtValor);
    layout->addWidget(grdDatos);
    layout->addWidget(cmdSeleccionar);
    // The area wraps the widget in a QMdiSubWindow, which becomes its parent; this is why
    // window->parentWidget() is used below to activate and to compare.
    area.addSubWindow(window);
    // A second window gives Ctrl+Tab somewhere to go. With one alone, the check that the active
    // window did not change would pass even if the area took the key.
    area.addSubWindow(new QLabel(QStringLiteral("otra")))->show();
    window->show();
    area.resize(600, 400);
    area.show();
    QApplication::setActiveWindow(&area);
    area.setActiveSubWindow(qobject_cast<QMdiSubWindow*>(window->parentWidget()));
    QSignalSpy chosen(grdDatos, &Grid::rowChosen);

    // Without targets Tab moves as in any table view.
    grdDatos->setFocus();
    // Qt reports Shift+Tab as Key_Backtab with the Shift modifier, so the test sends that and not
    // Key_Tab.
    QTest::keyClick(grdDatos, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_NE(QApplication::focusWidget(), txtValor);

    // The first target is for Shift+Tab and the second for Ctrl+Tab. Plain Tab keeps the focus in
    // the grid, as the last case shows.
    grdDatos->setTabTargets(txtValor, cmdSeleccionar);
    struct Case {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        QWidget* focus;
    };
    const Case cases[] = {{"Shift+Tab", Qt::Key_Backtab, Qt::ShiftModifier, txtValor},
                          {"Ctrl+Tab", Qt::Key_Tab, Qt::ControlModifier, cmdSeleccionar},
                          {"Tab", Qt::Key_Tab, Qt::NoModifier, grdDatos}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        grdDatos->setFocus();
        QTest::keyClick(grdDatos, c.key, c.modifiers);
        EXPECT_EQ(QApplication::focusWidget(), c.focus);
    }
    EXPECT_EQ(area.activeSubWindow(), window->parentWidget());
    EXPECT_EQ(chosen.count(), 0);

    grdDatos->setFocus();
    // Return and the keypad's Enter are different keys in Qt, and both have to choose the row.
    QTest::keyClick(grdDatos, Qt::Key_Return);
    QTest::keyClick(grdDatos, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(chosen.count(), 2);
    demo.next();
    const QRect secondRow = grdDatos->visualRect(grdDatos->model()->index(1, 1));
    // A double click as the system sends it: press and release, then the double click.
    QTest::mouseClick(grdDatos->viewport(), Qt::LeftButton, {}, secondRow.center());
    QTest::mouseDClick(grdDatos->viewport(), Qt::LeftButton, {}, secondRow.center());
    // From 2 to 3: the single click sent first only makes the row current, and the double click
    // chooses it once.
    EXPECT_EQ(chosen.count(), 3);
    EXPECT_EQ(demo.value("NOM_DEM").toString(), "PEDRO");
    // A double click below the rows chooses nothing.
    QTest::mouseDClick(grdDatos->viewport(), Qt::LeftButton, {},
                       QPoint(10, grdDatos->viewport()->height() - 5));
    EXPECT_EQ(chosen.count(), 3);
}

// Painting asks the model for rows, and the model may have to read them from the server. A failure
// there must not leave the paint event as an exception, and must not bring up a new dialog at
// every redraw.
TEST_F(DataControls, AGridThatCannotReadItsRowsShowsTheErrorOnceAndStaysDrawable) {
    auto admin = TestInstallation::get().adminConnection();
    admin->exec("DROP TABLE IF EXISTS UI_GONE");
    admin->exec("CREATE TABLE UI_GONE (ID_G INT NOT NULL PRIMARY KEY, NOM_G VARCHAR(10))");
    for (int i = 0; i < 60; ++i)
        admin->exec("INSERT INTO UI_GONE VALUES (?, ?)", {i, QString("R%1").arg(i)});
    Dataset gone(db);
    // Small pages, so that row 40 of the 60 has not been read when the table is dropped and
    // scrolling there needs the server.
    gone.setPaging(5, 2);
    gone.openTable("UI_GONE", {.orderBy = "ID_G"});
    ASSERT_EQ(gone.recordCount(), 60);
    Grid grdDatos(gone, {{"ID_G", "ID", 40}, {"NOM_G", "Nombre", 80}});
    grdDatos.resize(300, 300);
    grdDatos.show();
    // Dropped after the grid is shown: the first rows are already read and just the later ones
    // fail.
    admin->exec("DROP TABLE UI_GONE");
    QString message;
    // Brings about the same failure on purpose to learn the server's wording, so the expected
    // message does not depend on its language.
    try {
        db.scalar("SELECT 1 FROM UI_GONE");
    } catch (const tallora::data::DataError& e) {
        message = e.message(); // the server's words for the missing table
    }
    ScriptedDialogs dialogs;
    dialogs.expectError(message);
    grdDatos.scrollTo(grdDatos.model()->index(40, 0));
    // grab paints the grid at once, inside this call, so an exception from reading a row would
    // surface here.
    EXPECT_NO_THROW(grdDatos.grab());
    EXPECT_NO_THROW(grdDatos.repaint());
    QCoreApplication::processEvents();
    EXPECT_NO_THROW(grdDatos.grab());
    QCoreApplication::processEvents();
    dialogs.verify();
    // Several paints met the same missing rows, yet one dialog was shown.
    EXPECT_EQ(dialogs.shown().size(), 1);
}

TEST_F(DataControls, AChangeTheDatasetRefusesIsShownAndUndoneInTheControl) {
    Dataset query(db);
    // A dataset opened from a query refuses edits, and the refusal comes at the first key, when
    // the box tries to open the edit.
    query.openQuery("SELECT ID_DEM, NOM_DEM FROM UI_DEM ORDER BY ID_DEM"); // read-only
    LineEdit txtNombre;
    txtNombre.bind(query, "NOM_DEM");
    txtNombre.show();
    ScriptedDialogs dialogs;
    dialogs.expectError("Esta consulta es de solo lectura");
    txtNombre.setFocus();
    txtNombre.selectAll();
    QTest::keyClick(&txtNombre, Qt::Key_X);
    // The key had already replaced the selected text in the box, so the control must show the
    // field again or it would display a value the dataset does not hold.
    EXPECT_EQ(txtNombre.text(), "ANA");
    EXPECT_EQ(query.state(), DatasetState::Browse);
}

TEST_F(DataControls, ClosingAnEditWindowCancelsItsUnsavedEditAndEnablesItsList) {
    auto* list = new ChildWindow;
    auto* editor = new ChildWindow;
    auto* txtNombre = new LineEdit(editor->body());
    txtNombre->bind(demo, "NOM_DEM");
    demo.edit();
    // Ties the three together: the list is disabled while the editor is open, so its current row
    // cannot be moved away under the edit, and closing the editor cancels what `demo` has not
    // posted.
    editor->setOpener(list, &demo);
    list->show();
    editor->show();
    EXPECT_FALSE(list->isEnabled());
    retype(*txtNombre, "SIN GUARDAR");
    EXPECT_EQ(demo.value("NOM_DEM").toString(), "SIN GUARDAR");

    editor->close();
    // Carries out the deletions left for later by the close, so the checks that follow also hold
    // once they are done.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(demo.state(), DatasetState::Browse);
    EXPECT_EQ(demo.value("NOM_DEM").toString(), "ANA");
    EXPECT_EQ(stored("NOM_DEM", firstId).toString(), "ANA");
    EXPECT_TRUE(list->isEnabled());
    // The list has no parent and was not closed, so the test has to delete it.
    delete list;
}
