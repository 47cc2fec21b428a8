/*
 * Starts programs that outlive the caller and shows folders through the desktop, checking the path
 * first and throwing ShellError with a message in Spanish when something fails. Folder opening
 * goes through one replaceable process-wide function, so a caller can swap it and put the old one
 * back.
 */
#include "Shell.h"

#include "ui/Dialogs.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QUrl>

namespace tallora::shell {

namespace {

// Returns a reference so that setUrlOpener can assign to the stored function; it is created at
// first use.
UrlOpener& urlOpener() {
    static UrlOpener opener = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
    return opener;
}

} // namespace

ShellError::ShellError(const QString& message)
    : std::runtime_error(message.toStdString()), message_(message) {}

qint64 startProgram(const QString& program, const QStringList& arguments,
                    const QMap<QString, QString>& environment, const QString& workingFolder) {
    // The path is taken as given, without a PATH search: a bare name is looked for in the current
    // folder.
    const QFileInfo file(program);
    if (!file.isFile() || !file.isExecutable())
        throw ShellError(QStringLiteral("No se pudo iniciar el programa %1: no existe o no es "
                                        "ejecutable")
                             .arg(QDir::toNativeSeparators(program)));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Entries given by the caller replace inherited ones of the same name; the rest of the
    // environment passes through.
    for (auto it = environment.begin(); it != environment.end(); ++it)
        env.insert(it.key(), it.value());
    QProcess process;
    // Made absolute so that a relative path still means the file checked above when the child
    // starts in another folder.
    process.setProgram(file.absoluteFilePath());
    process.setArguments(arguments);
    process.setProcessEnvironment(env);
    if (!workingFolder.isEmpty())
        process.setWorkingDirectory(workingFolder);
    qint64 pid = 0;
    if (!process.startDetached(&pid))
        throw ShellError(QStringLiteral("No se pudo iniciar el programa %1: %2")
                             .arg(QDir::toNativeSeparators(program), process.errorString()));
    return pid;
}

void openFolder(const QString& path) {
    const QFileInfo folder(path.trimmed());
    if (path.trimmed().isEmpty() || !folder.isDir())
        throw ShellError(QStringLiteral("La carpeta %1 no existe").arg(path));
    if (!urlOpener()(QUrl::fromLocalFile(folder.canonicalFilePath())))
        throw ShellError(QStringLiteral("No se pudo abrir la carpeta %1").arg(path));
}

QString chooseFolder(QWidget* parent, const QString& title, const QString& startFolder) {
    return ui::chooseFolder(title, startFolder, parent);
}

UrlOpener setUrlOpener(UrlOpener opener) {
    // Copied before the assignment so the caller can restore it later. An empty opener brings back
    // the desktop default.
    UrlOpener previous = urlOpener();
    urlOpener() = opener
                      ? std::move(opener)
                      : UrlOpener([](const QUrl& url) { return QDesktopServices::openUrl(url); });
    return previous;
}

} // namespace tallora::shell
