#pragma once
// The program block every program runs, and how a program ends.
//
//   int main(int argc, char** argv) {
//       return RunProgram<TfrmMen_ITG, TITG_Dat>(argc, argv, QStringLiteral("Integrador"));
//   }
//
// RunProgram makes the application (title, fixed formats, the default error
// dialog), the main window, the splash and the data module, whose creation
// runs the start-up sequence, then runs the event loop. A start that failed
// has shown its error and asked to end: the loop is not entered and the
// program returns FailedStartStatus. Either way CloseProgram takes the
// program down before anything is destroyed.

#include "common/DataModule.h"
#include "common/INC_SIS.h"
#include "common/MainForm.h"
#include "ui/Application.h"

#include <QString>
#include <functional>
#include <optional>

// The exit status of a program whose start failed.
constexpr int FailedStartStatus = 1;

// Ends the program with `status`. In the event loop, the loop returns it;
// before the loop runs (a start that failed) the end is remembered and
// RunProgram returns the status without entering the loop. The first status
// asked for is the one kept. Tests replace what it does with
// SetEndProgramHandler; the status is remembered all the same.
void EndProgram(int status = 0);
void SetEndProgramHandler(std::function<void()> handler);
// The status asked for by EndProgram since ResetProgramEnd; none while the
// program goes on.
std::optional<int> ProgramEndStatus();
// Forgets an earlier end: a program starts.
void ResetProgramEnd();

// Takes a program down while its connection is still open: every child window
// closes as its own "Cancelar" would (its close handler runs, an unsaved edit
// is cancelled), windows already closed are deleted, and the data module
// closes its tables. Destroy the data module, then the main window, after it.
void CloseProgram(TfrmMen& main, TDataModule& data);

// With TALLORA_UNATTENDED=1 in the environment nobody is there to answer a
// dialog (a program started by a script or a test): every dialog is written
// to standard error and dismissed at once, a question answered No and a
// folder choice cancelled. RunProgram calls it.
void UseUnattendedDialogsWhenAsked();

template <class MainForm, class DataModule>
int RunProgram(int argc, char** argv, const QString& title) {
    tallora::ui::Application app(argc, argv, title);
    UseUnattendedDialogsWhenAsked();
    // The connection opens while the windows are built.
    const ProgramConnectionAhead connecting(QCoreApplication::applicationDirPath());
    ResetProgramEnd();
    MainForm main;
    main.showProgramWindow();
    auto* splash = new TfrmInc_SIS;
    DataModule data(main, *splash, app.arguments());
    data.DataModuleCreate();
    // Asked to end before the loop runs: the loop would never return.
    const std::optional<int> ended = ProgramEndStatus();
    const int status = ended ? *ended : app.exec();
    CloseProgram(main, data);
    return status;
}
