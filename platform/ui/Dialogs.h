#pragma once
// Modal message dialogs, all through one presenter.
//
//   tallora::ui::info("No hay Entradas de Diario para EDITAR");
//   tallora::ui::error("Tiene que introducir una Contrasena");
//   if (tallora::ui::confirm("Desea leer el mensaje ahora?")) ...
//
// The default presenter shows a QMessageBox (Yes/No for confirm). Tests install
// a ScriptedDialogs (ScriptedDialogs.h) instead, so no test waits on a window.
// Under the offscreen platform nobody can answer a modal window, so the default
// presenter stops the program there rather than wait forever.

#include <QString>

class QWidget;

namespace tallora::ui {

enum class DialogKind {
    Information,
    Error,
    Warning,
    Confirmation, // Yes/No
    FolderChoice, // the folder browser; its text is the dialog's title
};

QString dialogKindName(DialogKind kind);

class DialogPresenter {
public:
    virtual ~DialogPresenter() = default;
    // Information, error and warning dialogs.
    virtual void message(DialogKind kind, const QString& text, QWidget* parent) = 0;
    // A Yes/No question; true for Yes.
    virtual bool confirm(const QString& text, QWidget* parent) = 0;
    // A folder browser titled `title`; the chosen folder, or empty when cancelled.
    virtual QString chooseFolder(const QString& title, const QString& startFolder,
                                 QWidget* parent) = 0;
};

// The presenter in use.
DialogPresenter& presenter();
// Replaces the presenter (nullptr restores the default) and returns the previous one.
DialogPresenter* setPresenter(DialogPresenter* presenter);

// With no parent the dialog belongs to the active window.
void info(const QString& text, QWidget* parent = nullptr);
void error(const QString& text, QWidget* parent = nullptr);
void warning(const QString& text, QWidget* parent = nullptr);
bool confirm(const QString& text, QWidget* parent = nullptr);
QString chooseFolder(const QString& title, const QString& startFolder = {},
                     QWidget* parent = nullptr);

} // namespace tallora::ui
