#pragma once
// A program as a test runs it: its main window and its data module on the
// test installation (the start-up every program runs), and a login through the
// login form as a user would. It ends as RunProgram ends a program
// (CloseProgram: child windows closed and tables closed while the connection
// is open), then the data module goes before the main window.
//
//   using Accounting = RunningProgram<TfrmMen_Con, TCon_Dat>;
//   auto a = Accounting::start({"CONTABILIDAD"});
//   a.login("ADMIN", TestInstallation::AdminPassword);
//   a->Parametros1Click();
//   a.stop();            // or let it go out of scope

#include "common/INC_SEG.h"
#include "common/INC_SIS.h"
#include "common/Program.h"
#include "testing/TestInstallation.h"

#include <QLineEdit>
#include <QStringList>
#include <memory>

namespace tallora::testing {

template <class Main, class Data> struct RunningProgram {
    std::unique_ptr<Main> main;
    std::unique_ptr<Data> data;

    RunningProgram() = default;
    RunningProgram(RunningProgram&&) = default;
    RunningProgram& operator=(RunningProgram&& other) {
        if (this != &other) {
            stop();
            main = std::move(other.main);
            data = std::move(other.data);
        }
        return *this;
    }
    ~RunningProgram() { stop(); }

    Main* operator->() const { return main.get(); }
    Main& operator*() const { return *main; }

    static RunningProgram start(const QStringList& arguments = {QStringLiteral("PROGRAMA")}) {
        RunningProgram p;
        p.main = std::make_unique<Main>();
        p.main->Wdir = TestInstallation::get().programFolder();
        auto* splash = new TfrmInc_SIS;
        p.data = std::make_unique<Data>(*p.main, *splash, arguments);
        ResetProgramEnd();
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

    // Ends the program now.
    void stop() {
        if (main && data)
            CloseProgram(*main, *data);
        data.reset();
        main.reset();
    }
};

} // namespace tallora::testing
