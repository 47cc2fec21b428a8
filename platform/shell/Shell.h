#pragma once
// What the programs asked of the Windows shell: start another program, open a
// folder in the file manager, let the user choose a folder.
//
//   // the launcher: no shell, the arguments as a list, the hand-over token beside them
//   tallora::shell::startProgram(folder + "/CONTABILIDAD", {"1", QString::number(userId)},
//                                {{"TALLORA_HANDOVER", token}});
//   tallora::shell::openFolder(data.DAT_PMT.field("DDS_PMT").asString());  // "&Ir"
//   QString chosen = tallora::shell::chooseFolder(this, "Seleccione el Directorio");
//
// Failures throw ShellError with a message for the user (the default error
// dialog shows it when nothing catches it).

#include <QMap>
#include <QString>
#include <QStringList>
#include <functional>
#include <stdexcept>

class QUrl;
class QWidget;

namespace tallora::shell {

class ShellError : public std::runtime_error {
public:
    explicit ShellError(const QString& message);
    QString message() const { return message_; }

private:
    QString message_;
};

// Starts the program file `program` with `arguments`, not waiting for it: no
// shell reads the arguments. `environment` is added to this program's own
// environment for the new process. Returns its process id; throws ShellError
// when the program cannot be started.
qint64 startProgram(const QString& program, const QStringList& arguments,
                    const QMap<QString, QString>& environment = {},
                    const QString& workingFolder = {});

// Opens the folder in the desktop's file manager. Only an existing folder is
// opened (a file is never run or opened); throws ShellError otherwise or when
// the desktop cannot open it.
void openFolder(const QString& path);

// The folder browser titled `title` (through the dialog presenter, so tests
// script it); the chosen folder, or empty when the user cancelled.
QString chooseFolder(QWidget* parent, const QString& title, const QString& startFolder = {});

// What opens a folder's URL (QDesktopServices::openUrl); tests replace it.
// Returns the previous opener.
using UrlOpener = std::function<bool(const QUrl&)>;
UrlOpener setUrlOpener(UrlOpener opener);

} // namespace tallora::shell
