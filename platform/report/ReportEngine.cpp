/*
 * Runs one report at a time: a project is loaded by name, joined with data connections and
 * parameter values, and laid out into a Document for the preview, a printer or a file.
 * Connections, parameter values and the program folder share bindings_, which goes to the layout
 * together with the project. open() has to succeed before parameters are used or pages are made,
 * because those calls reach the project through project(), which throws when there is none.
 */
#include "ReportEngine.h"

#include "ReportError.h"
#include "ReportPreview.h"

#include <QCoreApplication>
#include <QDir>
#include <QRegularExpression>

namespace tallora::report {

ReportEngine::ReportEngine(QString programFolder) {
    bindings_.programFolder =
        programFolder.isEmpty() ? QCoreApplication::applicationDirPath() : std::move(programFolder);
}

void ReportEngine::open(const QString& name) {
    // Only a plain file name: a project never comes from outside Datos/Reportes.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_]{1,64}(\\.rav)?$"));
    if (!plain.match(name).hasMatch())
        throw ReportError(QStringLiteral("Nombre de reporte no válido: %1").arg(name));
    // Both accepted spellings lead to one file: rptCTC and rptCTC.rav each give rptCTC.rav.
    const QString file = name.endsWith(QLatin1String(".rav")) ? name : name + QLatin1String(".rav");
    // Emptied before loading, so a loadProject() that throws leaves no report open. A name refused
    // above leaves the previous one open.
    project_.reset();
    bindings_.parameters.clear();
    project_ = loadProject(
        QDir(bindings_.programFolder).filePath(QStringLiteral("Datos/Reportes/") + file));
}

const Project& ReportEngine::project() const {
    if (!project_)
        throw ReportError(QStringLiteral("No hay un reporte abierto"));
    return *project_;
}

void ReportEngine::close() {
    project_.reset();
    bindings_.parameters.clear();
}

void ReportEngine::bind(const QString& connection, std::shared_ptr<DataConnection> source) {
    // Keys differ by case, so binding ctc_may after CTC_MAY would otherwise leave two entries for
    // one connection.
    unbind(connection);
    bindings_.connections.insert(connection, std::move(source));
}

void ReportEngine::bind(const QString& connection, tallora::data::Dataset& dataset) {
    bind(connection, std::make_shared<DatasetConnection>(dataset));
}

void ReportEngine::unbind(const QString& connection) {
    // erase() returns the next entry, so the iterator only steps forward by itself when an entry
    // is kept.
    for (auto it = bindings_.connections.begin(); it != bindings_.connections.end();)
        it = it.key().compare(connection, Qt::CaseInsensitive) == 0
                 ? bindings_.connections.erase(it)
                 : std::next(it);
}

void ReportEngine::setParameter(const QString& name, const QString& value) {
    const Parameter* declared = project().parameter(name);
    if (!declared)
        throw ReportError(
            QStringLiteral("El reporte %1 no tiene el parámetro %2").arg(project().name, name));
    bindings_.parameters.insert(declared->name, value);
}

QString ReportEngine::parameter(const QString& name) const {
    const Parameter* declared = project().parameter(name);
    if (!declared)
        throw ReportError(
            QStringLiteral("El reporte %1 no tiene el parámetro %2").arg(project().name, name));
    // A value set to an empty text still counts as set and hides the default.
    return bindings_.parameters.value(declared->name, declared->defaultValue);
}

Document ReportEngine::layOut() const {
    return report::layOut(project(), bindings_);
}

ReportPreview* ReportEngine::preview(QWidget* asker) const {
    // Forms ask for a preview and often close right after (a document's save
    // prints and closes its editor): the preview goes to the outermost window
    // the asker lives in, the program's main window, so it outlives the form.
    QWidget* owner = asker;
    // With a null asker the loop ends at once and the preview has no parent.
    while (owner && owner->parentWidget())
        owner = owner->parentWidget();
    auto* window = new ReportPreview(layOut(), owner);
    // The returned pointer dangles once the window closes, so callers must not keep it beyond
    // that.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    return window;
}

void ReportEngine::print(QPrinter& printer) const {
    printDocument(layOut(), printer);
}

void ReportEngine::exportTo(ExportFormat format, const QString& path) const {
    saveDocument(layOut(), format, path);
}

} // namespace tallora::report
