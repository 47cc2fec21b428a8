#pragma once
// A right taken away while a program runs refuses the next use of a menu
// item: the item stays on (the menus were set when the session started), but
// the action reads the right again and opens nothing. So does every action of
// a window the item opened, while it stays open: each action button of a
// list, and "&Aceptar" of an editor, does nothing (no dialog, no window, no
// change of its dataset). Each case names a menu item and the DAT_USR column
// it needs; the user logged in `login` has every right of the cases to begin
// with.
//
//   ExpectRightsReadAtTheAction(*p, "DERECHOS",
//                               {{p->Parametros1, "AUMT_EST"}, ...});
//
// ExpectEveryWindowTakesRights(*p) runs every menu item once and checks that
// each list and editor it opens was given the rights of its actions.

#include "common/MaintenanceWindows.h"
#include "data/Dataset.h"
#include "testing/TestInstallation.h"
#include "ui/ScriptedDialogs.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <exception>
#include <functional>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace tallora::testing {

struct RightAtTheAction {
    QAction* item;
    QString right; // the DAT_USR column taken away
};

// The program's child windows that are open (a closed one may wait to be deleted).
template <class Main> int OpenChildWindows(Main& main) {
    int open = 0;
    for (QMdiSubWindow* window : main.mdiArea()->subWindowList())
        if (!window->isHidden())
            ++open;
    return open;
}

// Closes them, and lets them go: a window opened once is opened anew.
template <class Main> void CloseChildWindows(Main& main) {
    main.closeChildWindows();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The program's first open child window, if any.
template <class Main> QWidget* OpenChildWindow(Main& main) {
    for (QMdiSubWindow* window : main.mdiArea()->subWindowList())
        if (!window->isHidden())
            return window;
    return nullptr;
}

// Each action of `window` (a list's action buttons, an editor's "&Aceptar")
// while its right is taken away: nothing happens.
template <class Main>
void ExpectActionsRefused(Main& main, QWidget* window, const std::string& name) {
    const auto unchanged = [&](data::Dataset& dataset, auto act, const std::string& what) {
        const int windows = OpenChildWindows(main);
        const int topLevel = int(QApplication::topLevelWidgets().size());
        const bool editing = dataset.isEditing();
        const int rows = dataset.isOpen() ? dataset.recordCount() : 0;
        {
            ui::ScriptedDialogs none; // any dialog fails the test
            act();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(OpenChildWindows(main), windows) << name << what;
        EXPECT_EQ(int(QApplication::topLevelWidgets().size()), topLevel) << name << what;
        EXPECT_EQ(dataset.isEditing(), editing) << name << what;
        EXPECT_EQ(dataset.isOpen() ? dataset.recordCount() : 0, rows) << name << what;
    };
    if (auto* list = qobject_cast<ListWindow*>(window)) {
        for (QPushButton* button : list->actionButtons())
            if (button->isEnabled() && button->isVisibleTo(list))
                unchanged(
                    list->dataset(), [button] { button->click(); },
                    ": without the right \"" + button->text().toStdString() + "\" does nothing");
    } else if (auto* editor = qobject_cast<EditWindow*>(window)) {
        unchanged(
            editor->dataset(), [editor] { editor->cmdAceptar->click(); },
            ": without the right \"&Aceptar\" does nothing");
    }
}

template <class Main>
void ExpectRightsReadAtTheAction(Main& main, const QString& login,
                                 const std::vector<RightAtTheAction>& cases) {
    data::Connection& db = TestInstallation::get().connection();
    const auto setRight = [&](const QString& right, int value) {
        db.exec(QStringLiteral("UPDATE DAT_USR SET %1 = ? WHERE USN_USR = ?").arg(right),
                {value, login});
    };
    for (const RightAtTheAction& c : cases) {
        const std::string name = (c.item->text() + QStringLiteral(" / ") + c.right).toStdString();
        CloseChildWindows(main);
        ASSERT_TRUE(c.item->isEnabled()) << name;
        c.item->trigger();
        EXPECT_EQ(OpenChildWindows(main), 1) << name << ": with the right it opens";
        QWidget* opened = OpenChildWindow(main);
        setRight(c.right, 0);
        if (opened)
            ExpectActionsRefused(main, opened, name);
        CloseChildWindows(main);
        ASSERT_TRUE(c.item->isEnabled()) << name;
        c.item->trigger();
        EXPECT_EQ(OpenChildWindows(main), 0) << name << ": without the right it is refused";
        setRight(c.right, 1);
    }
    CloseChildWindows(main);
}

// Answers No to every question and keeps quiet: a menu item run only to see
// what it opens.
class QuietDialogs : public ui::DialogPresenter {
public:
    QuietDialogs() : previous_(ui::setPresenter(this)) {}
    ~QuietDialogs() override { ui::setPresenter(previous_); }
    QuietDialogs(const QuietDialogs&) = delete;
    QuietDialogs& operator=(const QuietDialogs&) = delete;
    void message(ui::DialogKind, const QString&, QWidget*) override {}
    bool confirm(const QString&, QWidget*) override { return false; }
    QString chooseFolder(const QString&, const QString&, QWidget*) override { return {}; }

private:
    ui::DialogPresenter* previous_;
};

// Every list and editor that a menu item of `main` opens takes the rights
// its actions need, so none of them acts on a right taken away meanwhile.
// The items that end or change the session are not run, and the messages
// are every user's own: they need no right.
template <class Main> void ExpectEveryWindowTakesRights(Main& main) {
    const QStringList skipped = {
        QStringLiteral("&Cerrar Sesion"), QStringLiteral("C&ambiar de Usuario"),
        QStringLiteral("&Nuevo Mensaje"), QStringLiteral("&Bandeja de Entrada"),
        QStringLiteral("B&andeja de Salida")};
    std::vector<QAction*> items;
    std::function<void(QMenu*)> collect = [&](QMenu* menu) {
        for (QAction* action : menu->actions()) {
            if (action->menu())
                collect(action->menu());
            else if (!action->isSeparator() && !skipped.contains(action->text()))
                items.push_back(action);
        }
    };
    for (QAction* action : main.menuBar()->actions())
        if (action->menu())
            collect(action->menu());
    for (QAction* item : items) {
        CloseChildWindows(main);
        if (!item->isEnabled() || !item->isVisible())
            continue;
        try {
            QuietDialogs quiet;
            item->trigger();
        } catch (const std::exception& e) {
            ADD_FAILURE() << item->text().toStdString() << ": " << e.what();
        }
        std::vector<std::pair<std::string, QPointer<data::Dataset>>> edited;
        for (QMdiSubWindow* window : main.mdiArea()->subWindowList()) {
            const std::string name =
                (item->text() + QStringLiteral(" / ") + window->windowTitle()).toStdString();
            if (auto* list = qobject_cast<ListWindow*>(window)) {
                EXPECT_TRUE(bool(list->rightsCheck())) << name << ": a list without rights";
            } else if (auto* editor = qobject_cast<EditWindow*>(window)) {
                EXPECT_TRUE(editor->hasRequiredRights()) << name << ": an editor without rights";
                edited.emplace_back(name, &editor->dataset());
            }
        }
        // Closed, an editor leaves its record as stored: the item opens it again.
        CloseChildWindows(main);
        for (const auto& [name, dataset] : edited)
            EXPECT_FALSE(dataset && dataset->isEditing()) << name << ": left in edit when closed";
    }
}

} // namespace tallora::testing
