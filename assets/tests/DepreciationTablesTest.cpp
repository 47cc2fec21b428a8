// Depreciation tables: the bracket checks, the brackets staged until the
// table is accepted, the keys of the bracket grid, and the copy of each
// class's brackets to the mirror under the class's own key.

#include "assets/CDA_MDTDD2.h"
#include "assets/CDA_MTDD.h"
#include "assets/CDA_MTDD2.h"
#include "assets/tests/AssetsProgram.h"

#include <QApplication>
#include <QMdiArea>
#include <QTest>

using namespace assets_test;
using namespace tallora;
using namespace tallora::testing;

namespace {

class DepreciationTablesTest : public WithAssets<::testing::Test> {
protected:
    void SetUp() override {
        ClearAssets();
        // The switches off: the brackets are copied all the same.
        db().exec("UPDATE DAT_PMT SET EBD_PMT = 0, CGM_PMT = 0");
        WithAssets::SetUp();
        classes = p->TabladeDepreciaciones1Click();
        ASSERT_NE(classes, nullptr);
    }
    TfrmMan_TDD2* openTable(int assetClass) {
        EXPECT_TRUE(classes->dataset().locate("ID_CLS", assetClass));
        TfrmMan_TDD2* table = classes->cmdEditarClick();
        EXPECT_NE(table, nullptr);
        return table;
    }
    data::Dataset& brackets() { return *p.data->TDD_DTA; }
    // A bracket typed into the bracket editor and accepted; the editor is returned
    // when it refused and stayed open.
    TfrmMan_DTDD2* add(TfrmMan_TDD2* table, int from, int to, double percent) {
        table->cmdAnadirClick();
        auto* bracket = p->mdiArea()->findChild<TfrmMan_DTDD2*>();
        EXPECT_NE(bracket, nullptr);
        brackets().setValue("DDE_TDD", from);
        brackets().setValue("HTA_TDD", to);
        brackets().setValue("PDD_TDD", percent);
        bracket->cmdAceptarClick();
        settle();
        return p->mdiArea()->findChild<TfrmMan_DTDD2*>();
    }
    // The stored brackets of both databases, "class:from-to:percent".
    QString stored(const QString& table = QStringLiteral("TDD_DTA")) {
        return db()
            .scalar(QStringLiteral("SELECT GROUP_CONCAT(CONCAT(COD_CLS, ':', DDE_TDD, '-', "
                                   "HTA_TDD, ':', PDD_TDD) ORDER BY COD_CLS, DDE_TDD SEPARATOR "
                                   "' ') FROM %1 WHERE COD_CLS >= 0")
                        .arg(table))
            .toString();
    }

    TfrmMan_TDD* classes = nullptr;
};

TEST_F(DepreciationTablesTest, ABracketNeedsAPeriodAndAPercent) {
    TfrmMan_TDD2* table = openTable(1);
    EXPECT_EQ(table->windowTitle(), "Tabla de Depreciaciones - Edicion");
    const struct Case {
        int from, to;
        double percent;
        const char* refusal;
    } cases[] = {
        {0, 12, 10.0, nullptr},
        {12, 12, 10.0, "No ha especificado un Periodo de Tiempo Correcto"},
        {-1, 12, 10.0, "No ha especificado un Periodo de Tiempo Correcto"},
        {0, 0, 10.0, "No ha especificado un Periodo de Tiempo Correcto"},
        {0, 12, 0.0, "No ha especificado un por ciento de Depreciacion"},
        {0, 12, -5.0, "No ha especificado un por ciento de Depreciacion"},
        // A run charges the percent of what is left: more than all of it is no percent.
        {12, 24, 100.5, "El por ciento de Depreciacion no puede ser mayor de 100"},
        {12, 24, 150.0, "El por ciento de Depreciacion no puede ser mayor de 100"},
        {12, 24, 100.0, nullptr},
    };
    int accepted = 0;
    for (const Case& c : cases) {
        if (c.refusal)
            dialogs.expectError(QString::fromLatin1(c.refusal));
        TfrmMan_DTDD2* open = add(table, c.from, c.to, c.percent);
        dialogs.verify();
        EXPECT_EQ(open != nullptr, c.refusal != nullptr) << c.from << "-" << c.to;
        if (open) {
            open->cmdCancelarClick();
            settle();
        } else {
            ++accepted;
        }
        EXPECT_EQ(brackets().recordCount(), accepted) << c.from << "-" << c.to;
    }
    table->cmdAceptarClick();
    settle();
    EXPECT_EQ(stored(), "1:0-12:10 1:12-24:100");
}

TEST_F(DepreciationTablesTest, BracketsAreStoredOnlyWhenTheTableIsAccepted) {
    AddBracket(1, 0, 12, 10.0);
    AddBracket(1, 12, 24, 5.0);
    p.data->TDD_DTA->requery();
    const QString before = stored();

    // Two added, then "&Cancelar".
    TfrmMan_TDD2* table = openTable(1);
    add(table, 24, 36, 3.0);
    add(table, 36, 48, 2.0);
    EXPECT_EQ(brackets().recordCount(), 4);
    table->cmdCancelarClick();
    settle();
    EXPECT_EQ(stored(), before);

    // Every bracket removed (F6, without a question): refused, and cancelled
    // the stored table is as it was.
    table = openTable(1);
    table->grdDatos->setFocus();
    while (!brackets().isEmpty())
        QTest::keyClick(table->grdDatos, Qt::Key_F6);
    dialogs.expectError("No se han registrado Depreciaciones");
    table->cmdAceptarClick();
    dialogs.verify();
    dialogs.expectError("No hay Depreciaciones para REMOVER")
        .expectError("No hay Depreciaciones para MODIFICAR");
    table->cmdRemoverClick();
    table->cmdModificarClick();
    dialogs.verify();
    table->cmdCancelarClick();
    settle();
    EXPECT_EQ(stored(), before);

    // F7 changes the current bracket, F5 adds one.
    table = openTable(1);
    brackets().first();
    QTest::keyClick(table->grdDatos, Qt::Key_F7);
    auto* bracket = p->mdiArea()->findChild<TfrmMan_DTDD2*>();
    ASSERT_NE(bracket, nullptr);
    EXPECT_EQ(bracket->windowTitle(), "Depreciaciones - Modificar");
    brackets().setValue("PDD_TDD", 8.0);
    bracket->cmdAceptarClick();
    settle();
    QTest::keyClick(table->grdDatos, Qt::Key_F5);
    bracket = p->mdiArea()->findChild<TfrmMan_DTDD2*>();
    ASSERT_NE(bracket, nullptr);
    EXPECT_EQ(bracket->windowTitle(), "Depreciaciones - Añadir");
    bracket->cmdCancelarClick();
    settle();
    EXPECT_EQ(stored(), before) << "nothing stored before the table is accepted";
    // Ctrl+Tab leaves the grid for "&Aceptar".
    p->show();
    QApplication::setActiveWindow(p.main.get());
    table->grdDatos->setFocus();
    ASSERT_TRUE(table->grdDatos->hasFocus());
    QTest::keyClick(table->grdDatos, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_TRUE(table->cmdAceptar->hasFocus());
    table->cmdAceptarClick();
    settle();
    EXPECT_EQ(stored(), "1:0-12:8 1:12-24:5");
}

TEST_F(DepreciationTablesTest, EachClassIsCopiedUnderItsOwnKey) {
    for (const int assetClass : {1, 2}) {
        TfrmMan_TDD2* table = openTable(assetClass);
        add(table, 0, 12, 10.0 * assetClass);
        add(table, 12, 24, 5.0 * assetClass);
        table->cmdAceptarClick();
        settle();
    }
    const QString both = "1:0-12:10 1:12-24:5 2:0-12:20 2:12-24:10";
    EXPECT_EQ(stored(), both);
    EXPECT_EQ(stored(mirror("TDD_DTA")), both);
    EXPECT_EQ(
        db().scalar(
                QStringLiteral("SELECT COUNT(*) FROM %1 WHERE COD_CLS <= 0").arg(mirror("TDD_DTA")))
            .toInt(),
        0);

    // Accepted again, a class's copy is replaced, the other's left alone.
    TfrmMan_TDD2* table = openTable(1);
    brackets().first();
    table->cmdRemoverClick();
    table->cmdAceptarClick();
    settle();
    EXPECT_EQ(stored(mirror("TDD_DTA")), "1:12-24:5 2:0-12:20 2:12-24:10");
}

} // namespace
