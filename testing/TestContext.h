#pragma once
// A program context of the test's own (common/ProgramContext.h): a form is
// built against it without its program's main window. It runs on the test
// installation's connection, with the session's user, group, book and rights
// the test sets; it has a data module only when the test gives one, and its
// children are shown as plain windows.
//
//   TestContext context;
//   context.user = 7;
//   context.rights = {"INPR_EST"};
//   TfrmPrc_ADP form(context);

#include "common/ProgramContext.h"
#include "data/DataError.h"
#include "report/ReportEngine.h"
#include "testing/TestInstallation.h"
#include "ui/ChildWindow.h"

#include <QSet>
#include <QStringList>

namespace tallora::testing {

class TestContext : public ProgramContext {
public:
    int user = 1;
    int group = 1;
    int book = 1;
    QString folder = TestInstallation::get().programFolder();
    QSet<QString> rights; // the DAT_USR columns the session's user has
    TDataModule* dataModule = nullptr;
    mutable QStringList asked; // every right asked for, in order

    data::Connection& connection() const override { return TestInstallation::get().connection(); }
    TDataModule& programData() const override {
        if (!dataModule)
            throw data::DataError(QStringLiteral("no data module in this test"));
        return *dataModule;
    }
    bool mayDo(const QStringList& wanted) const override {
        asked << wanted;
        if (wanted.isEmpty())
            return false;
        for (const QString& right : wanted)
            if (!rights.contains(right))
                return false;
        return true;
    }
    std::unique_ptr<report::ReportEngine> report(const QString& project,
                                                 const ReportDatasets& datasets,
                                                 data::Dataset* company) const override {
        return ProgramReport(folder, project, datasets, company);
    }
    QString programFolder() const override { return folder; }
    int bookNumber() const override { return book; }
    int userId() const override { return user; }
    int userGroup() const override { return group; }
    void showChild(ui::ChildWindow* child) override { child->show(); }
    QWidget* programWindow() const override { return nullptr; }
};

} // namespace tallora::testing
