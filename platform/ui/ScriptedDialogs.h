#pragma once
// ScriptedDialogs: the dialog presenter of tests (library tallora_ui_testing,
// which uses GoogleTest). While it lives it replaces the presenter; each dialog
// must be the next one expected, with the same kind and exact text, and
// confirmations and folder choices take their answers from the expectations.
// An unexpected dialog, or an expected one never shown, fails the test
// (ADD_FAILURE); an unexpected confirmation answers No, an unexpected folder
// choice is cancelled. Nothing ever waits on a window.
//
//   ScriptedDialogs dialogs;
//   dialogs.expectConfirm("Esta seguro que quiere eleminar esta Entrada de Diario?", true)
//          .expectInfo("No hay Entradas de Diario para ELIMINAR");
//   form.cmdEliminarClick();
//   form.cmdEliminarClick();
//   dialogs.verify();   // also done by the destructor

#include "Dialogs.h"

#include <QList>
#include <QString>

namespace tallora::ui {

struct ShownDialog {
    DialogKind kind;
    QString text;
    bool operator==(const ShownDialog&) const = default;
};

class ScriptedDialogs : public DialogPresenter {
public:
    ScriptedDialogs();
    ~ScriptedDialogs() override;
    ScriptedDialogs(const ScriptedDialogs&) = delete;
    ScriptedDialogs& operator=(const ScriptedDialogs&) = delete;

    ScriptedDialogs& expect(DialogKind kind, const QString& text);
    ScriptedDialogs& expectInfo(const QString& text) {
        return expect(DialogKind::Information, text);
    }
    ScriptedDialogs& expectError(const QString& text) { return expect(DialogKind::Error, text); }
    ScriptedDialogs& expectWarning(const QString& text) {
        return expect(DialogKind::Warning, text);
    }
    ScriptedDialogs& expectConfirm(const QString& text, bool answer);
    ScriptedDialogs& expectFolderChoice(const QString& title, const QString& chosenFolder);

    // Every dialog shown so far, expected or not, in order.
    const QList<ShownDialog>& shown() const { return shown_; }
    // Expectations not met yet.
    int pending() const { return int(expected_.size()); }
    // Fails the test for each expectation not met, and forgets them.
    void verify();

    void message(DialogKind kind, const QString& text, QWidget* parent) override;
    bool confirm(const QString& text, QWidget* parent) override;
    QString chooseFolder(const QString& title, const QString& startFolder,
                         QWidget* parent) override;

private:
    struct Expected {
        DialogKind kind = DialogKind::Information;
        QString text;
        bool answer = false;
        QString folder;
    };
    // Records the dialog; the matching expectation, or none (after failing the test).
    bool take(DialogKind kind, const QString& text, Expected* matched);

    QList<Expected> expected_;
    QList<ShownDialog> shown_;
    DialogPresenter* previous_ = nullptr;
};

} // namespace tallora::ui
