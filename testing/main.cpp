// The main of the test binaries: the suite's own Application (its event
// dispatch is the default error dialog) and a presenter that fails any dialog
// a test did not script; widgets run offscreen under CTest.

#include "ui/Application.h"
#include "ui/ScriptedDialogs.h"

#include <gtest/gtest.h>

int main(int argc, char* argv[]) {
    tallora::ui::Application app(argc, argv, QStringLiteral("Pruebas"));
    ::testing::InitGoogleTest(&argc, argv);
    tallora::ui::ScriptedDialogs noDialogs;
    return RUN_ALL_TESTS();
}
