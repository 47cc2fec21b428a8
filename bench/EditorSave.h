#pragma once
// A document saved as a program saves it: the program started with the
// installation's administrator logged in, an editor opened from its menu,
// "&Aceptar" timed. Beside it, the equal-work raw path of RawSave.h.
//
//   using Bank = bench::ProgramUnderBench<TfrmMen_Ban, TBan_Dat>;
//   static std::unique_ptr<Bank> program;      // reset by main() before the application goes
//   int saved(benchmark::State& state, Clock::duration* took) {
//       auto* editor = program->opened(state, program->main().Depositos1Click(), "...");
//       ... fill it ...
//       return program->accepted(state, editor, took) ? MAX(ID_DPO) : 0;
//   }
//   bench::EditorVersusRaw(state, db, mirror, family, checked, saved, "deposit save against raw");

#include "bench/ProgramSession.h"
#include "bench/RawSave.h"
#include "common/Program.h"
#include "testing/RunningProgram.h"
#include "testing/TestInstallation.h"
#include "ui/Application.h"
#include "ui/Dialogs.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <chrono>
#include <functional>
#include <optional>

namespace tallora::bench {

using Clock = std::chrono::steady_clock;

template <class Main, class Data> class ProgramUnderBench {
public:
    explicit ProgramUnderBench(const QString& name) {
        ui::setPresenter(&dialogs_);
        SetEndProgramHandler([] {});
        program_ = testing::RunningProgram<Main, Data>::start({name});
        loggedIn_ = LogIn(*program_.main);
    }
    ~ProgramUnderBench() {
        program_.stop();
        ui::setPresenter(nullptr);
    }

    Main& main() const { return *program_.main; }
    Data& data() const { return *program_.data; }
    bool loggedIn() const { return loggedIn_; }

    // `editor` as a menu item opened it; null, the benchmark told why, when none opened.
    template <class Editor>
    Editor* opened(benchmark::State& state, Editor* editor, const char* what) {
        if (!editor)
            state.SkipWithError(
                (std::string(what) + (loggedIn() ? " did not open from its menu item"
                                                 : ": the administrator could not log in"))
                    .c_str());
        return editor;
    }

    // "&Aceptar" of `editor`, timed into `took`; false, the benchmark told
    // why, when the save was refused. The closed window is gone after it.
    template <class Editor>
    bool accepted(benchmark::State& state, Editor* editor, Clock::duration* took) {
        dialogs_.refusal.clear();
        const auto start = Clock::now();
        editor->cmdAceptarClick();
        if (took)
            *took = Clock::now() - start;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (dialogs_.refusal.isEmpty())
            return true;
        state.SkipWithError(dialogs_.refusal.toStdString().c_str());
        return false;
    }

private:
    NoQuestions dialogs_;
    testing::RunningProgram<Main, Data> program_;
    bool loggedIn_ = false;
};

// A document saved through its editor by `saved` (its key, 0 when not saved,
// the save timed into its argument) against the raw path of `family` made
// from the first one, alternated after both were checked to write the same
// rows; no goal.
inline void EditorVersusRaw(benchmark::State& state, data::Connection& db, const QString& mirror,
                            const raw::Family& family, std::optional<raw::Checked>& checked,
                            const std::function<int(Clock::duration*)>& saved, const char* label) {
    if (!checked) {
        const int first = saved(nullptr);
        if (first == 0)
            return;
        checked.emplace(raw::checkedPath(db, mirror, family, first));
    }
    raw::saveVersusRaw(
        state, *checked, [&](Clock::duration* took) { return saved(took) != 0; }, 0, label);
}

// The main() of a benchmark of a program's windows: the application the
// windows need, the benchmarks, then `ended` (the fixture let go while the
// application is still there).
inline int RunWithApplication(int argc, char** argv, const QString& title,
                              const std::function<void()>& ended) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    ui::Application app(argc, argv, title);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    ended();
    return 0;
}

} // namespace tallora::bench
