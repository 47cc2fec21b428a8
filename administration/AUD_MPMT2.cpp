/*
 * Shows the names and switches of two databases side by side and saves them as one change. The
 * constructor fills both groups from the data module's rows and keeps a copy of what they show.
 * Accepting reads the controls once, runs the checks in order and stops at the first that fails,
 * then writes the rows and the configuration file together. Only after that do the main window's
 * names, the user log and the data module's open rows follow. The copy taken at opening supplies
 * the old values for the log.
 */
#include "administration/AUD_MPMT2.h"

#include "administration/AUD_MEN.h"
#include "administration/DAT_AUD.h"
#include "common/SIS_SMOD.h"
#include "data/ConfigFile.h"
#include "data/DataError.h"
#include "data/DataSources.h"
#include "data/Transaction.h"
#include "services/files/SafeFile.h"
#include "ui/Dialogs.h"

#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace tallora::administration {

using namespace tallora;

namespace {

// The configuration file holds at most this many characters a line.
constexpr int MaxName = 255;

// Writes one group's switches into the first parameter row of `row`.
void writeRow(data::Dataset& row, int book, int send, int twin, int ncf, const QString& database) {
    // No row is ever inserted here: a database without a parameter row ends the save with this
    // error, which leaves through the transaction.
    if (row.isEmpty())
        throw data::DataError(
            QStringLiteral("La Base de Datos %1 no tiene fila de Parametros").arg(database));
    row.first();
    row.edit();
    row.setValue("CON_PMT", book);
    row.setValue("EBD_PMT", send);
    row.setValue("CGM_PMT", twin);
    row.setValue("ANC_PMT", ncf);
    row.post();
}

} // namespace

// The order matters: the groups must exist before fill writes into them, and the rows must be open
// before DAT_PMT1 and DAT_PMT2 are dereferenced.
TfrmMan_PMT2::TfrmMan_PMT2(TfrmMen_Aud& main, QWidget* parent) : ChildWindow(parent), main_(main) {
    setObjectName(QStringLiteral("frmMan_PMT2"));
    setWindowTitle(QStringLiteral("Mantenimiento - Parametros"));
    setFixedClientSize(460, 250);
    BD1 = makeGroup(QStringLiteral("Base de Datos 1"), 1);
    BD2 = makeGroup(QStringLiteral("Base de Datos 2"), 2);
    main.data().openParameterRowsOnce();
    fill(BD1, main.SIS_BD1, *main.data().DAT_PMT1);
    fill(BD2, main.SIS_BD2, *main.data().DAT_PMT2);
    // The baseline is read back from the controls, not from the rows, so whatever a control made
    // of a stored value is not logged later as a change by the user.
    shown1_ = valuesOf(BD1);
    shown2_ = valuesOf(BD2);

    cmdAceptar = new QPushButton(QStringLiteral("&Aceptar"));
    cmdCancelar = new QPushButton(QStringLiteral("&Cancelar"));
    auto* groups = new QHBoxLayout;
    groups->addWidget(BD1.group);
    groups->addWidget(BD2.group);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdAceptar);
    buttons->addWidget(cmdCancelar);
    auto* layout = new QVBoxLayout(body());
    layout->addLayout(groups);
    layout->addLayout(buttons);
    ui::ConnectAccept(cmdAceptar, *this, [this] { cmdAceptarClick(); });
    connect(cmdCancelar, &QPushButton::clicked, this, &TfrmMan_PMT2::cmdCancelarClick);
}

// The group box is created without a parent; it gets one when the constructor places it in the
// layout of body(). The returned struct holds plain pointers, and Qt's parent chain owns the
// widgets.
TfrmMan_PMT2::Database TfrmMan_PMT2::makeGroup(const QString& caption, int number) {
    Database db;
    db.group = new QGroupBox(caption);
    db.txtNombreBD = new QLineEdit;
    db.txtNombreBD->setObjectName(QStringLiteral("txtNombreBD%1").arg(number));
    db.txtNombreBD->setMaxLength(MaxName);
    db.speCodigoCon = new ui::SpinEdit;
    // With the range 1 to 2 and the rule that both books differ, a save can only hold 1 and 2 or 2
    // and 1.
    db.speCodigoCon->setBounds(1, 2);
    db.speCodigoCon->setMaxLength(1);
    db.chkEnviarDatos = new QCheckBox(QStringLiteral("Enviar Datos a BD2"));
    db.chkCrearGemelo = new QCheckBox(QStringLiteral("Crear Gemelo"));
    db.chkAsignarNCF = new QCheckBox(QStringLiteral("Asignar NCF"));
    auto* name = new QHBoxLayout;
    name->addWidget(new QLabel(QStringLiteral("Nombre:")));
    name->addWidget(db.txtNombreBD);
    auto* book = new QHBoxLayout;
    book->addWidget(new QLabel(QStringLiteral("Codigo Con:")));
    book->addWidget(db.speCodigoCon);
    book->addStretch();
    auto* layout = new QVBoxLayout(db.group);
    layout->addLayout(name);
    layout->addLayout(book);
    layout->addWidget(db.chkEnviarDatos);
    layout->addWidget(db.chkCrearGemelo);
    layout->addWidget(db.chkAsignarNCF);
    return db;
}

void TfrmMan_PMT2::fill(Database& db, const QString& name, data::Dataset& row) {
    db.txtNombreBD->setText(name);
    // Without a row only the name is filled in; the number and the check boxes keep their initial
    // state.
    if (row.isEmpty())
        return;
    // The rows are opened in ID_PMT order, so this is the row with the lowest ID_PMT, the same one
    // writeRow changes.
    row.first();
    db.speCodigoCon->setValue(row.field("CON_PMT").asInt());
    db.chkEnviarDatos->setChecked(BitToBool(row.field("EBD_PMT").asInt()));
    db.chkCrearGemelo->setChecked(BitToBool(row.field("CGM_PMT").asInt()));
    db.chkAsignarNCF->setChecked(BitToBool(row.field("ANC_PMT").asInt()));
}

// Check boxes become 0 or 1, the numbers writeRow stores, so values shown and values saved can be
// compared directly.
TfrmMan_PMT2::Values TfrmMan_PMT2::valuesOf(const Database& db) const {
    return {db.txtNombreBD->text().left(MaxName), db.speCodigoCon->value(),
            db.chkEnviarDatos->isChecked() ? 1 : 0, db.chkCrearGemelo->isChecked() ? 1 : 0,
            db.chkAsignarNCF->isChecked() ? 1 : 0};
}

bool TfrmMan_PMT2::cmdAceptarClick() {
    // Group 1 is the administrators' group, as the message says; the menu right alone lets a user
    // open the form but not save it.
    if (main_.USG_Act != 1) {
        ui::error(QStringLiteral("Tiene que pertenecer al Grupo de Administradores para poder "
                                 "cambiar los Parametros"),
                  this);
        return false;
    }
    const Values v1 = valuesOf(BD1);
    const Values v2 = valuesOf(BD2);
    // Names are checked before they are used: each selects a data source, and the second also
    // qualifies a table name in the save.
    for (const auto& [number, name] : {std::pair{1, v1.name}, std::pair{2, v2.name}}) {
        if (!data::isIdentifier(name)) {
            ui::error(QStringLiteral("El Nombre de la Base de Datos %1 no es valido").arg(number),
                      this);
            return false;
        }
    }
    // Case is ignored, so "Ventas" and "VENTAS" count as the same database.
    if (v1.name.compare(v2.name, Qt::CaseInsensitive) == 0) {
        ui::error(QStringLiteral("La Base de Datos 2 no puede ser la misma Base de Datos 1"), this);
        return false;
    }
    if (v1.book == v2.book) {
        ui::error(QStringLiteral("Las dos Bases de Datos no pueden tener el mismo Codigo Con"),
                  this);
        return false;
    }
    // db2 only proves that database 2 answers through its own data source. Both rows are written
    // over db1, because one transaction belongs to one connection.
    std::unique_ptr<data::Connection> db1, db2;
    for (const auto& [number, name, connection] :
         {std::tuple{1, v1.name, &db1}, std::tuple{2, v2.name, &db2}}) {
        try {
            *connection = ConnectToDatabase(name);
        } catch (const data::DataError&) {
            ui::error(
                QStringLiteral("No se puede abrir la Base de Datos %1: %2").arg(number).arg(name),
                this);
            return false;
        }
    }

    const QString path = data::ConfigFile::pathIn(main_.Wdir);
    // The old bytes are read before the first write; the handler below needs them when the file
    // has been replaced but the commit then fails.
    QFile old(path);
    const bool hadFile = old.open(QIODevice::ReadOnly);
    const QByteArray oldBytes = hadFile ? old.readAll() : QByteArray();
    old.close();
    data::Dataset row1(*db1);
    data::Dataset row2(*db1);
    try {
        // Both rows in one unit of work (database 2 qualified on the first's
        // connection), committed only once the file has taken its new text;
        // a deadlock with another program's save runs it again.
        data::Transaction::retrying(*db1, [&] {
            row1.openTable(QStringLiteral("DAT_PMT"), {.orderBy = QStringLiteral("ID_PMT")});
            writeRow(row1, v1.book, v1.send, v1.twin, v1.ncf, v1.name);
            row2.openTable(QStringLiteral("DAT_PMT"),
                           {.orderBy = QStringLiteral("ID_PMT"), .database = v2.name});
            writeRow(row2, v2.book, v2.send, v2.twin, v2.ncf, v2.name);
            // The file comes last in the unit of work: an error in either row leaves it untouched,
            // and a repeated run simply writes the same two names again.
            data::ConfigFile::write(path, {v1.name, v2.name});
        });
    } catch (...) {
        // The rows stayed as they were: so does the file.
        if (hadFile) {
            const QFileInfo file(path);
            try {
                WriteFileWhole(file.absolutePath(), file.fileName(), oldBytes, SharedFileMode);
            } catch (const FileWriteError&) {
                // The save's own failure is the one to show.
            }
        }
        // The first exception goes on to the caller, so the names in memory, the log and close()
        // are not reached and the typed values stay in the form.
        throw;
    }
    // Changed only after the commit, so the running program keeps the old names when the save
    // fails.
    main_.SIS_BD1 = v1.name;
    main_.SIS_BD2 = v2.name;

    // One log row per change, old and new.
    const auto log = [this](const QString& what, const QString& before, const QString& after) {
        // Unchanged values write nothing. Changing the first book from 1 to 2 logs "Modificacion
        // de Parametros, Codigo Con BD1: 1 -> 2". The three texts go in with a single arg call, so
        // a percent sign inside one of them is not taken for a place marker.
        if (before != after)
            WriteUserLog(main_.connection(), main_.IDU_Act,
                         QStringLiteral("Modificacion de Parametros, %1: %2 -> %3")
                             .arg(what, before, after));
    };
    for (const auto& [number, before, after] :
         {std::tuple{1, shown1_, v1}, std::tuple{2, shown2_, v2}}) {
        const QString bd = QStringLiteral(" BD%1").arg(number);
        log(QStringLiteral("Nombre") + bd, before.name, after.name);
        log(QStringLiteral("Codigo Con") + bd, QString::number(before.book),
            QString::number(after.book));
        log(QStringLiteral("Enviar Datos") + bd, QString::number(before.send),
            QString::number(after.send));
        log(QStringLiteral("Crear Gemelo") + bd, QString::number(before.twin),
            QString::number(after.twin));
        log(QStringLiteral("Asignar NCF") + bd, QString::number(before.ncf),
            QString::number(after.ncf));
    }
    // Reopened explicitly because openParameterRowsOnce does nothing while datasets exist and
    // would leave the next form on the old databases.
    main_.data().openParameterRows(v1.name, v2.name);
    close();
    return true;
}

} // namespace tallora::administration
