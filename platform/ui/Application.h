#pragma once
// Application: the QApplication of every program. It sets the application
// title, fixes the formats whatever the machine's locale, and is the default
// error dialog: an exception that leaves an event handler (a click, a timer
// tick, a key) is caught where the event is dispatched and shown as a modal
// error dialog with its message; the event loop goes on.
//
//   int main(int argc, char** argv) {
//       tallora::ui::Application app(argc, argv, "Integrador");
//       TfrmMen_ITG mainForm;
//       mainForm.show();
//       tallora::ui::runReportingErrors([&] { startUp(mainForm); });  // before the loop
//       return app.exec();
//   }
//
// Formats: dates "dd/MM/yyyy", times "HH:mm:ss", money
// "###,###,###,###,##0.00", rates "####0.00" (tallora::data formatting
// functions in data/Formats.h); the default locale becomes Spanish of the
// Dominican Republic, whose numbers use "," for thousands and "." for decimals.
// Qt's own dialogs (the file dialog, the boxes' context menus) speak Spanish.

#include <QApplication>
#include <QString>
#include <exception>
#include <functional>

namespace tallora::ui {

class Application : public QApplication {
    Q_OBJECT
public:
    Application(int& argc, char** argv, const QString& title);

    // The application title (framed "-Integrador-" on a second book).
    static QString title();
    static void setTitle(const QString& title);

    // Makes the fixed formats the default; the constructor calls it. Also for
    // tests that run on a plain QApplication.
    static void fixFormats();
    // Loads Qt's Spanish translations of its own dialogs and menus (Debian's
    // qt6-translations-l10n); without them Qt's texts stay English. The
    // constructor calls it.
    static void speakSpanish();

    bool notify(QObject* receiver, QEvent* event) override;
};

// The text the default error dialog shows for an exception: a DataError's
// message, a standard exception's what().
QString exceptionMessage(std::exception_ptr exception);

// Shows the exception as an error dialog; a DataError's detail, which no
// window shows, goes to standard error.
void reportException(std::exception_ptr exception);

// Runs `work`; an exception leaving it is shown as an error dialog. True when
// no exception left it. For code that runs outside an event handler (start-up).
bool runReportingErrors(const std::function<void()>& work);

} // namespace tallora::ui
