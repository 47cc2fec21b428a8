#pragma once
// ProgramContext: what a form needs of the program it runs in, and nothing
// more: the connection, the data module, the rights of the session's user
// read again at the action, the report helper and the program's folder, the
// book of the database, the session's user and group, and the window the
// program shows its children in.
// Every program's main window provides it (TfrmMen implements it, each program
// fills in only its values), so a form takes a context instead of its
// program's main window and can be built in a test against a context of the
// test's own.
//
// A program's forms see it through ProgramContextFor, which adds the
// program's own data module:
//
//   using InventoryContext = ProgramContextFor<TInv_Dat>;
//   TfrmPrc_ADP(InventoryContext main, QWidget* parent = nullptr);
//   ... main_.data().DAT_ATR->requery();
//   ... if (!main_.mayDo({"INMT_EST"})) return;

#include "common/ProgramReport.h"

#include <QStringList>
#include <memory>

class QWidget;
class TDataModule;
namespace tallora::data {
class Connection;
class Dataset;
} // namespace tallora::data
namespace tallora::report {
class ReportEngine;
}
namespace tallora::ui {
class ChildWindow;
}

class ProgramContext {
public:
    virtual ~ProgramContext() = default;

    virtual tallora::data::Connection& connection() const = 0;
    // The program's data module (ProgramContextFor gives it its own type).
    virtual TDataModule& programData() const = 0;
    // Whether the session's user has every one of `rights` (DAT_USR 0/1
    // columns), read now; no session, or no rights named, allows nothing.
    virtual bool mayDo(const QStringList& rights) const = 0;
    // The report project `project` of the program's folder with `datasets`
    // bound, and the company row when given (ProgramReport).
    virtual std::unique_ptr<tallora::report::ReportEngine>
    report(const QString& project, const ReportDatasets& datasets,
           tallora::data::Dataset* company) const = 0;
    // The program's folder (its reports and images).
    virtual QString programFolder() const = 0;
    // The book of the database (DAT_PMT.CON_PMT).
    virtual int bookNumber() const = 0;
    // The session's user (DAT_USR.ID_USR) and group.
    virtual int userId() const = 0;
    virtual int userGroup() const = 0;
    // Shows `child` as a window of the program.
    virtual void showChild(tallora::ui::ChildWindow* child) = 0;
    // The window the program's previews and dialogs belong to.
    virtual QWidget* programWindow() const = 0;

protected:
    ProgramContext() = default;
    ProgramContext(const ProgramContext&) = default;
    ProgramContext& operator=(const ProgramContext&) = default;
};

// A program's context as its forms hold it: a reference to the context with
// the program's data module `Data` typed. Cheap to copy; the context outlives
// the forms.
template <class Data> class ProgramContextFor {
public:
    // Any context converts: the program's main window, or a test's own.
    ProgramContextFor(ProgramContext& context) : context_(&context) {}

    ProgramContext& context() const { return *context_; }
    Data& data() const { return static_cast<Data&>(context_->programData()); }
    tallora::data::Connection& connection() const { return context_->connection(); }
    bool mayDo(const QStringList& rights) const { return context_->mayDo(rights); }
    std::unique_ptr<tallora::report::ReportEngine>
    report(const QString& project, const ReportDatasets& datasets,
           tallora::data::Dataset* company = nullptr) const {
        return context_->report(project, datasets, company);
    }
    QString programFolder() const { return context_->programFolder(); }
    int bookNumber() const { return context_->bookNumber(); }
    int userId() const { return context_->userId(); }
    int userGroup() const { return context_->userGroup(); }
    void showChild(tallora::ui::ChildWindow* child) const { context_->showChild(child); }
    QWidget* programWindow() const { return context_->programWindow(); }

private:
    ProgramContext* context_;
};
