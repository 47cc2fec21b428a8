#include "common/Program.h"

#include <QCoreApplication>

namespace {
std::function<void()>& endHandler() {
    static std::function<void()> handler;
    return handler;
}
} // namespace

void EndProgram() {
    if (endHandler())
        endHandler()();
    else
        QCoreApplication::exit(0);
}

void SetEndProgramHandler(std::function<void()> handler) {
    endHandler() = std::move(handler);
}
