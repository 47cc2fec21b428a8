// Every money box and code box of the payroll windows, typed into as a user
// types (testing/TypedBoxes.h): stored exactly, or refused with a word.

#include "testing/TypedBoxes.h"
#include "common/Program.h"
#include "payroll/DAT_NOM.h"
#include "payroll/NOM_MANMN2.h"
#include "payroll/NOM_MCNMN2.h"
#include "payroll/NOM_MEN.h"
#include "payroll/NOM_MENMN2.h"
#include "payroll/NOM_MENMN221.h"
#include "payroll/NOM_MNMN2.h"
#include "payroll/NOM_MNPMT.h"
#include "payroll/NOM_MPTEM2.h"
#include "payroll/RegisterEditor.h"
#include "payroll/RegisterLineEditor.h"
#include "payroll/RegisterList.h"
#include "payroll/tests/PayrollFixture.h"
#include "services/accounts/tests/PickerAccount.h"
#include "testing/Fixtures.h"
#include "testing/RunningProgram.h"
#include "ui/WindowsOnScreen.h"

#include <gtest/gtest.h>

using namespace tallora;
using namespace tallora::testing;
using namespace payrolltest;

namespace {

using Nomina = RunningProgram<TfrmMen_Nom, TNom_Dat>;

// Menu entries passed to the listing test beside windows(), as those that need no TypedWindow. The
// texts are captions with their "&" mnemonic marks, so a changed caption has to be changed here
// too.
const QStringList NotWindows{QStringLiteral("&Salir"), QStringLiteral("&Cerrar Sesion"),
                             QStringLiteral("C&ambiar de Usuario")};

// One employee (5) of 30,000.00 by halves with a standing deduction and a
// loan, the parameters, and an account 6101 for the run's account lines.
class PayrollTypedBoxes : public PayrollTest {
protected:
    // Tables are emptied first, then rows, account and user are added, and only then does the
    // program start and log in, so it opens on data that is already complete.
    void SetUp() override {
        PayrollTest::SetUp();
        TestInstallation::get().clearTables(
            {"NPMT_DTA", "DAT_NHE", "NHE_DTA", "DAT_ADEM", "ADEM_DTA"});
        ClearUsers();
        ClearAccounts();
        addEmployee(own(), {.id = 5});
        addStandingDeduction(own(), 5, 1, "5");
        addParameters(own(), "1", "3", "4");
        addLoan(own(), 5, "1200", 6);
        // Keeps what AddAccount returns, not the code 6101. windows() and parameterAccounts() copy
        // it next to the typed text "6101", so it must be set before either is called.
        account = AddAccount({.code = 6101, .name = QStringLiteral("Sueldos")});
        // The user has to exist before the login below, which uses this same name.
        AddUser({.login = "NOMINA",
                 .group = 1,
                 .rights = {"NMAC_EST", "NMMT_EST", "NMCN_EST", "NMRT_EST"}});
        // An empty handler is in place before the program starts and stays until it has stopped.
        SetEndProgramHandler([] {});
        p = Nomina::start({QStringLiteral("Nomina")});
        p.login(QStringLiteral("NOMINA"), UserPassword);
        ui::ShowAtSize(*p, 1280, 800);
    }
    // The reverse of SetUp: the program stops while the empty handler is still set, then the
    // handler is cleared, and the base fixture comes down last.
    void TearDown() override {
        p.stop();
        SetEndProgramHandler({});
        PayrollTest::TearDown();
    }

    // For openings that take several steps or whose form is needed as a W to click further: the
    // callback returns nothing, and the form comes back as a W*.
    template <class W> W* openOnce(const std::function<void()>& open) {
        return OpenOnce<W>(*p, open);
    }
    // A new run of the first half of March, generated.
    TfrmMan_NMN2* run() {
        return openOnce<TfrmMan_NMN2>([this] {
            TfrmMan_NMN2* form = p->Nomina1Click();
            data::Dataset& nmn = *p.data->DAT_NMN;
            const RunHeader h = Header();
            // The header goes straight into the dataset, not through the boxes. Order matters:
            // year, month and type are written before the type's click handler is called by hand,
            // the period after it, and the run is generated once all four are set.
            nmn.setValue("PAN_NMN", h.year);
            nmn.setValue("COD_MES", h.month);
            nmn.setValue("COD_TIP", h.type);
            form->cbxTipoNominaClick();
            nmn.setValue("COD_PNM", h.period);
            form->cmdRegenerarClick();
        });
    }
    // Gives one rule to every name; the other TypedBox members keep their defaults, so code boxes,
    // which need more, are written out in full.
    static QList<TypedBox> boxes(const QStringList& names, BoxRule rule) {
        QList<TypedBox> list;
        for (const QString& name : names)
            list << TypedBox{name, rule};
        return list;
    }
    static QList<TypedBox> amounts(const QStringList& names) {
        return boxes(names, BoxRule::Amount);
    }
    static QList<TypedBox> shown(const QStringList& names) { return boxes(names, BoxRule::Shown); }
    // The parameters' account pickers, one per column; "Tesoreria" shows on
    // two pages, both pickers named after the column it fills.
    QList<TypedBox> parameterAccounts() const {
        QList<TypedBox> boxes;
        // 28 entries for 26 columns: TSR1_CTC and TSR2_CTC stand twice on purpose, one entry per
        // picker, so do not remove the repeats.
        for (const char* column :
             {"AFP1_CTC", "AFP2_CTC", "ALM1_CTC", "ALM2_CTC", "ARS1_CTC",  "ARS2_CTC",
              "ASA1_CTC", "ASA2_CTC", "INF1_CTC", "INF2_CTC", "PAT1_CTC",  "PAT2_CTC",
              "PEC1_CTC", "PEC2_CTC", "PEE1_CTC", "PEE2_CTC", "PRE1_CTC",  "PRE2_CTC",
              "PTE1_CTC", "PTE2_CTC", "SAM1_CTC", "SAM2_CTC", "TDDC1_CTC", "TDDC2_CTC",
              "TSR1_CTC", "TSR1_CTC", "TSR2_CTC", "TSR2_CTC"}) {
            const QString name = QString::fromLatin1(column);
            // For AFP1_CTC this gives the box "AFP1_CTC/txtCodigo", the text 6101, the picker
            // found by the name AFP1_CTC, and the account from SetUp.
            boxes << TypedBox{name + QStringLiteral("/txtCodigo"), BoxRule::Code,
                              QStringLiteral("6101"), PickerAccount(name), account};
        }
        return boxes;
    }

    // Only describes the windows: the lambdas open nothing until they are called. They capture
    // this, so the list must not outlive the fixture.
    QList<TypedWindow> windows() {
        QList<TypedWindow> list;
        const QVariant sueldos = account;
        list << TypedWindow{
            "frmMan_ENMN2",
            [this]() -> QWidget* { return run()->cmdModificarEmpleadoClick(Book::A); },
            amounts({"txt_ALM1_EMP", "txt_ALM2_EMP", "txt_ASA_EMP", "txt_BNS_EMP", "txt_CXP_EMP",
                     "txt_INS_EMP", "txt_NHE_EMP", "txt_PAT_EMP", "txt_PNB_EMP", "txt_PRE_EMP",
                     "txt_SAM_EMP", "txt_TSR_EMP"}) +
                shown({"txt_AFP_EMP", "txt_ARS_EMP", "txt_INF_EMP", "txt_PEC_EMP", "txt_PEE_EMP",
                       "txt_PNN_EMP", "txt_PTE_EMP", "txt_TDDC_EMP", "txt_TEGR_EMP",
                       "txt_TING_EMP"})};
        list << TypedWindow{"frmMan_ENMN221",
                            [this]() -> QWidget* {
                                // Three windows deep: run() gives the run, its employee click
                                // opens the TfrmMan_ENMN2, and that form's add button opens the
                                // line window under test.
                                auto* line = openOnce<TfrmMan_ENMN2>(
                                    [this] { run()->cmdModificarEmpleadoClick(Book::A); });
                                return line->cmdAnadirClick();
                            },
                            {{"txtValor", BoxRule::Amount}, {"txtValorReal", BoxRule::Shown}}};
        list << TypedWindow{"frmMan_ANMN2",
                            [this]() -> QWidget* { return run()->cmdAnadirAjusteClick(); },
                            {{"txtValor", BoxRule::Amount}}};
        // PickerAccount() takes no name here, unlike in the parameters window, where each picker
        // is told apart by its column.
        list << TypedWindow{
            "frmMan_CNMN2",
            [this]() -> QWidget* { return run()->cmdAnadirCuentaClick(Book::A); },
            {{"txtMonto", BoxRule::Amount},
             {"cbxCuenta/txtCodigo", BoxRule::Code, "6101", PickerAccount(), sueldos}}};
        list << TypedWindow{"frmMan_PTEM2",
                            [this]() -> QWidget* { return p->Prestamos1Click(); },
                            {{"txtValor", BoxRule::Amount}}};
        list << TypedWindow{"frmMan_NPMT", [this]() -> QWidget* { return p->Parametros1Click(); },
                            parameterAccounts() +
                                amounts({"txtDAFP_NPMT", "txtDARS_NPMT", "txtIFTP_NPMT"})};
        list << TypedWindow{
            "frmMan_NPMT2",
            [this]() -> QWidget* {
                return openOnce<TfrmMan_NPMT>([this] { p->Parametros1Click(); })->cmdAnadirClick();
            },
            amounts({"DDE_ISR", "HTA_ISR", "PCT_ISR"})};
        list << TypedWindow{"frmMan_EADEM2",
                            [this]() -> QWidget* { return p->Adelantos1Click()->cmdAnadirClick(); },
                            {{"txtValor", BoxRule::Amount}}};
        return list;
    }

    Nomina p;
    // Stays 0 until SetUp fills it.
    int account = 0;
};

// Takes the same windows() list as the test below, so a window added there is covered by both.
TEST_F(PayrollTypedBoxes, EveryWindowOfTheMenusWithBoxesIsListed) {
    ExpectMenuWindowsListed(*p, NotWindows, windows());
}

TEST_F(PayrollTypedBoxes, EveryBoxStoresWhatIsTypedOrRefusesItWithAWord) {
    CheckTypedBoxes(windows());
}

} // namespace
