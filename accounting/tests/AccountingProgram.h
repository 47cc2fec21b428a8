#pragma once
// The accounting program as a test starts it: the main window and the data
// module on the test installation (the start-up of every program), then a
// login through the login form, as a user would.
//
//   auto a = AccountingProgram::start();
//   a.login("ADMIN", TestInstallation::AdminPassword);
//   a->Parametros1Click();
//   a.data->DAT_PMT->field("IMP_PMT") ...

#include "CON_MEN.h"
#include "DAT_CON.h"
#include "INC_SEG.h"
#include "INC_SIS.h"
#include "TestInstallation.h"

#include <QLineEdit>
#include <memory>

struct AccountingProgram {
    std::unique_ptr<TfrmMen_Con> main;
    std::unique_ptr<TCon_Dat> data;
    TfrmMen_Con* operator->() const { return main.get(); }

    static AccountingProgram start() {
        AccountingProgram a{std::make_unique<TfrmMen_Con>(), nullptr};
        a.main->Wdir = tallora::testing::TestInstallation::get().programFolder();
        auto* splash = new TfrmInc_SIS;
        a.data = std::make_unique<TCon_Dat>(*a.main, *splash, QStringList{"CONTABILIDAD"});
        a.data->DataModuleCreate();
        return a;
    }

    void login(const QString& user, const QString& password) const {
        main->loginForm->txtUsuario->setText(user);
        main->loginForm->txtContrasena->setText(password);
        main->loginForm->cmdAceptarClick();
        main->tmrProgramaTimer();
    }
};
