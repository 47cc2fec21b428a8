#pragma once
// A program as a test runs it: its main window and its data module on the
// test installation (the start-up every program runs), and a login through the
// login form as a user would. The data module goes before the main window.
//
//   using Accounting = RunningProgram<TfrmMen_Con, TCon_Dat>;
//   auto a = Accounting::start({"CONTABILIDAD"});
//   a.login("ADMIN", TestInstallation::AdminPassword);
//   a->Parametros1Click();

#include "common/INC_SEG.h"
#include "common/INC_SIS.h"
#include "testing/TestInstallation.h"

#include <QLineEdit>
#include <QStringList>
#include <memory>

namespace tallora::testing {

template <class Main, class Data> struct RunningProgram {
    std::unique_ptr<Main> main;
    std::unique_ptr<Data> data;

    Main* operator->() const { return main.get(); }
    Main& operator*() const { return *main; }

    static RunningProgram start(const QStringList& arguments = {QStringLiteral("PROGRAMA")}) {
        RunningProgram p{std::make_unique<Main>(), nullptr};
        p.main->Wdir = TestInstallation::get().programFolder();
        auto* splash = new TfrmInc_SIS;
        p.data = std::make_unique<Data>(*p.main, *splash, arguments);
        p.data->DataModuleCreate();
        return p;
    }

    // Types the user and password, accepts, and lets the session timer tick once.
    void login(const QString& user, const QString& password) const {
        main->loginForm->txtUsuario->setText(user);
        main->loginForm->txtContrasena->setText(password);
        main->loginForm->cmdAceptarClick();
        main->tmrProgramaTimer();
    }
};

} // namespace tallora::testing
