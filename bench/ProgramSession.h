#pragma once
// A benchmark drives a program through its menu, and a menu item opens its
// window only for a logged-in user who holds the item's rights. LogIn types
// the installation's administrator into the login form the data module
// showed; OpenedWindow finds the window a click opened, or says it did not.
//
//   if (!LogIn(*main)) ...                       // no session: nothing will open
//   main->Diario1Click();
//   auto* editor = OpenedWindow<TfrmMan_DRO2>(*main);
//   if (!editor) ...                             // refused

#include "common/INC_SEG.h"
#include "testing/TestInstallation.h"
#include "ui/Dialogs.h"

#include <QLineEdit>
#include <QMdiArea>
#include <QString>
#include <memory>

namespace tallora::bench {

// A benchmark's fixture, built on its first use and dropped by main() while
// the application is still there (`Fixture::instance().reset()`):
//   struct Fixture : OneFixture<Fixture> { ... };   Fixture::get()
template <class T> struct OneFixture {
    static std::unique_ptr<T>& instance() {
        static std::unique_ptr<T> f;
        return f;
    }
    static T& get() {
        if (!instance())
            instance() = std::make_unique<T>();
        return *instance();
    }
};

// Logs the installation's administrator in, as a user would; true once the
// session is open. A session open already keeps its user, and the login
// form a new data module showed is closed as the session would close it.
template <class Main> bool LogIn(Main& main) {
    if (!main.sessionOpen()) {
        if (!main.loginForm)
            return false;
        main.loginForm->txtUsuario->setText(QStringLiteral("ADMIN"));
        main.loginForm->txtContrasena->setText(
            QString::fromLatin1(testing::TestInstallation::AdminPassword));
        main.loginForm->cmdAceptarClick();
        main.tmrProgramaTimer();
    } else if (main.loginForm) {
        main.loginForm->closeForSession();
        main.loginForm = nullptr;
    }
    return main.sessionOpen();
}

// Answers No to every question (the print offers); any message means the
// save was refused, which the benchmark reports.
class NoQuestions : public ui::DialogPresenter {
public:
    void message(ui::DialogKind, const QString& text, QWidget*) override { refusal = text; }
    bool confirm(const QString&, QWidget*) override { return false; }
    QString chooseFolder(const QString&, const QString&, QWidget*) override { return {}; }
    QString refusal;
};

// The newest open window of type `Window` in the program, or null.
template <class Window, class Main> Window* OpenedWindow(Main& main) {
    const QList<Window*> windows = main.mdiArea()->template findChildren<Window*>();
    return windows.isEmpty() ? nullptr : windows.back();
}

} // namespace tallora::bench
