#pragma once
// The program block every program runs, and how a program ends.
//
//   int main(int argc, char** argv) {
//       return RunProgram<TfrmMen_ITG, TITG_Dat>(argc, argv, QStringLiteral("Integrador"));
//   }
//
// RunProgram makes the application (title, fixed formats, the default error
// dialog), the main window, the splash and the data module, whose creation
// runs the start-up sequence, then runs the event loop.

#include "common/INC_SIS.h"
#include "ui/Application.h"

#include <QString>
#include <functional>

// Ends the program at once (the event loop returns). Tests replace it.
void EndProgram();
void SetEndProgramHandler(std::function<void()> handler);

template <class MainForm, class DataModule>
int RunProgram(int argc, char** argv, const QString& title) {
    tallora::ui::Application app(argc, argv, title);
    MainForm main;
    main.showProgramWindow();
    auto* splash = new TfrmInc_SIS;
    DataModule data(main, *splash, app.arguments());
    data.DataModuleCreate();
    return app.exec();
}
