#include "common/Program.h"

#include "ui/Dialogs.h"

#include <QCoreApplication>
#include <cstdio>

namespace {

std::function<void()>& endHandler() {
    static std::function<void()> handler;
    return handler;
}

std::optional<int>& endStatus() {
    static std::optional<int> status;
    return status;
}

// The presenter of a program nobody watches: the dialog is logged, never waited on.
class UnattendedDialogs : public tallora::ui::DialogPresenter {
public:
    void message(tallora::ui::DialogKind kind, const QString& text, QWidget*) override {
        log(kind, text);
    }
    bool confirm(const QString& text, QWidget*) override {
        log(tallora::ui::DialogKind::Confirmation, text);
        return false;
    }
    QString chooseFolder(const QString& title, const QString&, QWidget*) override {
        log(tallora::ui::DialogKind::FolderChoice, title);
        return {};
    }

private:
    static void log(tallora::ui::DialogKind kind, const QString& text) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(tallora::ui::dialogKindName(kind)),
                     text.toUtf8().constData());
        std::fflush(stderr);
    }
};

} // namespace

void EndProgram(int status) {
    if (!endStatus())
        endStatus() = status;
    if (endHandler())
        endHandler()();
    else
        QCoreApplication::exit(*endStatus());
}

void SetEndProgramHandler(std::function<void()> handler) {
    endHandler() = std::move(handler);
}

std::optional<int> ProgramEndStatus() {
    return endStatus();
}

void ResetProgramEnd() {
    endStatus().reset();
}

void CloseProgram(TfrmMen& main, TDataModule& data) {
    main.closeChildWindows();
    // Closed windows wait for the event loop to delete them; it no longer
    // runs, and they must go while what they hold can still be let go.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    data.DataModuleDestroy();
}

void UseUnattendedDialogsWhenAsked() {
    static UnattendedDialogs unattended;
    if (qEnvironmentVariable("TALLORA_UNATTENDED") == QLatin1String("1"))
        tallora::ui::setPresenter(&unattended);
}
