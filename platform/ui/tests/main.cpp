// The ui tests run on the suite's own Application, whose event dispatch is
// the default error dialog, and with a presenter that fails any dialog a test
// did not script.

#include "ui/Application.h"
#include "ui/ScriptedDialogs.h"

#include <gtest/gtest.h>

int main(int argc, char* argv[]) {
    tallora::ui::Application app(argc, argv, QStringLiteral("Pruebas"));
    ::testing::InitGoogleTest(&argc, argv);
    tallora::ui::ScriptedDialogs noDialogs;
    return RUN_ALL_TESTS();
}
