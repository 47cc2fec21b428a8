#include "Application.h"

#include "Dialogs.h"
#include "IconsWhenDrawn.h"
#include "data/DataError.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace tallora::ui {

Application::Application(int& argc, char** argv, const QString& title) : QApplication(argc, argv) {
    // Set before the first widget, so that no other style is made first.
    setStyle(new IconsWhenDrawnStyle);
    setTitle(title);
    fixFormats();
    speakSpanish();
}

QString Application::title() {
    return QCoreApplication::applicationName();
}

void Application::setTitle(const QString& title) {
    // Not the display name: on X11 that would be appended to every caption.
    QCoreApplication::setApplicationName(title);
}

void Application::fixFormats() {
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::DominicanRepublic));
}

void Application::speakSpanish() {
    // Qt's own texts (the file dialog's "Look in", "Open", "Cancel", the
    // context menus of the boxes) from Qt's translations, when installed.
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (translator->load(QLocale(QLocale::Spanish), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator);
    else
        delete translator;
}

bool Application::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        reportException(std::current_exception());
        return false;
    }
}

QString exceptionMessage(std::exception_ptr exception) {
    try {
        std::rethrow_exception(exception);
    } catch (const data::DataError& e) {
        return e.message();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("Error inesperado");
    }
}

void reportException(std::exception_ptr exception) {
    try {
        std::rethrow_exception(exception);
    } catch (const data::DataError& e) {
        e.logDetail();
    } catch (...) {
    }
    error(exceptionMessage(exception));
}

bool runReportingErrors(const std::function<void()>& work) {
    try {
        work();
        return true;
    } catch (...) {
        reportException(std::current_exception());
        return false;
    }
}

} // namespace tallora::ui
