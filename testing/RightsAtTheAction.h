#pragma once
// A right taken away while a program runs refuses the next use of a menu
// item: the item stays on (the menus were set when the session started), but
// the action reads the right again and opens nothing. Each case names a menu
// item and the DAT_USR column it needs; the user logged in `login` has every
// right of the cases to begin with.
//
//   ExpectRightsReadAtTheAction(*p, "DERECHOS",
//                               {{p->Parametros1, "AUMT_EST"}, ...});

#include "testing/TestInstallation.h"

#include <QAction>
#include <QCoreApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QString>
#include <gtest/gtest.h>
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
        CloseChildWindows(main);
        setRight(c.right, 0);
        ASSERT_TRUE(c.item->isEnabled()) << name;
        c.item->trigger();
        EXPECT_EQ(OpenChildWindows(main), 0) << name << ": without the right it is refused";
        setRight(c.right, 1);
    }
    CloseChildWindows(main);
}

} // namespace tallora::testing
