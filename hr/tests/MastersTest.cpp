// Pension funds, health insurers and departments: each saved with its twin
// whatever the mirror switches say, its name required, and kept while an
// employee of either database names it or its twin.

#include "common/Masters.h"
#include "hr/HrMasters.h"
#include "hr/tests/HrProgram.h"

#include <QTest>

using namespace tallora;
using namespace tallora::hr;
using namespace tallora::testing;

namespace {

using MastersTest = HrTest;

// One row for each kind of master the first test walks through. The menu handler is kept as a
// pointer to member, so a single loop can open three different lists, and employeeColumn is the
// DAT_EMP column that stores this master's key.
struct Family {
    const char* name;
    const MasterTable* master;
    MasterList* (tallora::hr::TfrmMen_RHM::*open)();
    const char* employeeColumn;
};

const Family Families[] = {
    {"AFP", &PensionFunds, &TfrmMen_RHM::AdmdeFondosdePensionesAFP1Click, "COD_AFP"},
    {"ARS", &HealthInsurers, &TfrmMen_RHM::AdmdeRiesgosdeSaludARS1Click, "COD_ARS"},
    {"DEP", &Departments, &TfrmMen_RHM::Departamentos1Click, "COD_DEP"},
};

// Takes each family through refusal, insert, edit, blocked delete, allowed delete and the empty
// list, in that order. Each step relies on the rows the one before it left, so the steps cannot be
// reordered.
TEST_F(MastersTest, EachFamilySavesWithItsTwinAndIsKeptWhileAnEmployeeNamesIt) {
    for (const Family& f : Families) {
        SCOPED_TRACE(f.name);
        const MasterTable& m = *f.master;
        // The fixture's p is a holder and not a plain pointer, so it is dereferenced before the
        // member pointer is applied.
        MasterList* list = ((*p).*f.open)();
        ASSERT_NE(list, nullptr);
        data::Dataset& ds = list->dataset();

        // An empty name is refused; nothing is written.
        EditWindow* editor = list->cmdAgregarClick();
        ASSERT_NE(editor, nullptr);
        // The expected message is set before the click, because the dialog comes up while the
        // handler is still running.
        dialogs.expectError("Tiene que especificar un Nombre");
        editor->cmdAceptarClick();
        dialogs.verify();
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(m.table)), 0);

        // The refused editor is still open on the same new row, so filling in the name and
        // accepting again carries on from there.
        ds.setValue(m.nameColumn, "Primera");
        editor->cmdAceptarClick();
        settle();
        const int id = ds.field(m.key).asInt();
        ASSERT_GT(id, 0);
        const QString twins = MirrorTable(m.table);
        // The link runs both ways: the twin's IDC_DOC holds this row's key, and this row's IDC_DOC
        // holds the twin's key. The two keys need not be equal, so the twin's is looked up and not
        // assumed.
        const int twin =
            count(QStringLiteral("SELECT %1 FROM %2 WHERE IDC_DOC = ?").arg(m.key, twins), {id});
        ASSERT_GT(twin, 0) << "copied with the switches off";
        EXPECT_EQ(
            count(QStringLiteral("SELECT IDC_DOC FROM %1 WHERE %2 = ?").arg(m.table, m.key), {id}),
            twin);

        editor = list->cmdEditarClick();
        ASSERT_NE(editor, nullptr);
        ds.setValue(m.nameColumn, "Segunda");
        editor->cmdAceptarClick();
        settle();
        EXPECT_EQ(
            db().scalar(
                    QStringLiteral("SELECT %1 FROM %2 WHERE IDC_DOC = ?").arg(m.nameColumn, twins),
                    {id})
                .toString(),
            "Segunda");
        // Still one twin after the edit: the change has to update the existing copy, not add a
        // second one.
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(twins)), 1);

        // Named by an employee here, or by one of the mirror naming the twin: kept.
        const QString refusal = m.referencedMessage;
        // Each employee table is paired with the key valid in its own database: DAT_EMP with the
        // row's id, its mirror with the twin's id.
        for (const auto& [employees, key] :
             {std::pair{QStringLiteral("DAT_EMP"), id}, std::pair{MirrorTable("DAT_EMP"), twin}}) {
            SCOPED_TRACE(employees.toStdString());
            // Table and column names cannot be bound as parameters, so they are put into the text;
            // the key is bound.
            db().exec(QStringLiteral("INSERT INTO %1 (NOM_EMP, %2) VALUES ('Luis', ?)")
                          .arg(employees, QString::fromLatin1(f.employeeColumn)),
                      {key});
            dialogs.expectError(refusal);
            list->cmdEliminarClick();
            dialogs.verify();
            EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(m.table)), 1);
            EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(twins)), 1);
            // Removes the reference, so that the second round tests the mirror alone and the
            // delete after the loop finds no employee in the way.
            db().exec(QStringLiteral("DELETE FROM %1").arg(employees));
        }

        // The question ends with the edited name, Segunda, which also shows that the list stands
        // on the changed row. One delete must then empty both tables.
        dialogs.expectConfirm(m.deleteQuestion + "\r\nSegunda", true);
        list->cmdEliminarClick();
        dialogs.verify();
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(m.table)), 0);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(twins)), 0);

        dialogs.expectInfo("No hay " + m.plural + " para EDITAR");
        // With no rows left, editing gives a message and a null editor.
        EXPECT_EQ(list->cmdEditarClick(), nullptr);
        dialogs.verify();
        list->close();
        settle();
    }
}

// The phones keep their brackets and hyphen, the fax only its digits; the
// department's kind is picked from its table and shown by name in the list.
TEST_F(MastersTest, PhonesAreStoredAsTheirMasksSayAndTheDepartmentKindByName) {
    MasterList* funds = p->AdmdeFondosdePensionesAFP1Click();
    ASSERT_NE(funds, nullptr);
    auto* editor = static_cast<MasterEdit*>(funds->cmdAgregarClick());
    funds->dataset().setValue("NOM_AFP", "Cumbres");
    // Both boxes get the same ten digits, so any difference in what is stored comes from their
    // masks.
    for (const char* column : {"TL1_AFP", "FAX_AFP"}) {
        auto* box = editor->findChild<QLineEdit*>(QString::fromLatin1(column));
        ASSERT_NE(box, nullptr) << column;
        box->setFocus();
        // A masked box takes keys at the cursor, so typing has to start at the first position.
        box->setCursorPosition(0);
        QTest::keyClicks(box, "8095551234");
        QTest::keyClick(box, Qt::Key_Tab);
    }
    editor->cmdAceptarClick();
    settle();
    // The typed 8095551234 is stored as (809)555-1234 here, and unchanged in the fax column below.
    EXPECT_EQ(db().scalar("SELECT TL1_AFP FROM DAT_AFP").toString(), "(809)555-1234");
    EXPECT_EQ(db().scalar("SELECT FAX_AFP FROM DAT_AFP").toString(), "8095551234");

    // Works whether or not kind 7 is already there: an existing row just gets the name the test
    // expects.
    db().exec("INSERT INTO DEP_TIP (ID_TIP, DSC_TIP) VALUES (7, 'Taller') ON DUPLICATE KEY "
              "UPDATE DSC_TIP = 'Taller'");
    // The row was written by SQL behind the open dataset, which has to read again before the combo
    // can offer key 7.
    p.data->DEP_TIP->requery();
    MasterList* departments = p->Departamentos1Click();
    ASSERT_NE(departments, nullptr);
    auto* dep = static_cast<MasterEdit*>(departments->cmdAgregarClick());
    departments->dataset().setValue("NOM_DEP", "Pintura");
    auto* kind = dep->findChild<ui::LookupCombo*>("COD_TIP");
    ASSERT_NE(kind, nullptr);
    kind->setCurrentKey(7);
    // Qt sends activated only for a user's choice, not for a selection made in code, so the test
    // sends it itself.
    emit kind->activated(kind->currentIndex());
    dep->cmdAceptarClick();
    settle();
    EXPECT_EQ(count("SELECT COD_TIP FROM DAT_DEP"), 7);
    // The table stores the key 7, while the list's dataset shows the name that belongs to it.
    EXPECT_EQ(departments->dataset().field("TIP_DEP").asString(), "Taller");
}

} // namespace
