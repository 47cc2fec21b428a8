#pragma once
// A module's main window as the common tests need it: its own top item 0
// governed by the maintenance right, on the test installation's folder.

#include "common/MainForm.h"
#include "testing/TestInstallation.h"

#include <QMenu>
#include <QMenuBar>

class StandInModule : public TfrmMen {
public:
    StandInModule() : TfrmMen(ProgramId::Contabilidad, QStringLiteral("Contabilidad")) {
        Mantenimientos1 = menuBar()->addMenu(QStringLiteral("&Mantenimientos"));
        FormCreate();
        Wdir = tallora::testing::TestInstallation::get().programFolder();
    }
    QMenu* Mantenimientos1;

protected:
    void applyRights(const UserRights& user) override {
        Mantenimientos1->menuAction()->setEnabled(user.right(QStringLiteral("CDMT_EST")));
    }
};
