#include "inventory/Exits.h"

#include "common/ChangeStamps.h"
#include "common/DocumentLines.h"
#include "common/SIS_SMOD.h"
#include "data/Dataset.h"
#include "data/Transaction.h"
#include "inventory/ExitStock.h"

namespace tallora::inventory {

using tallora::data::Connection;
using tallora::data::DatasetState;

const DocumentMirror ExitMirror{
    QStringLiteral("DAT_SPT"),
    QStringLiteral("ID_SPT"),
    {{QStringLiteral("COD_DRO"), QStringLiteral("DAT_DRO"), QString(), QStringLiteral("ID_DRO")},
     {QStringLiteral("COD_ORD"), QStringLiteral("DAT_ORD"), QString(), QStringLiteral("ID_ORD")},
     {QStringLiteral("COD_AJR"), QStringLiteral("DAT_AJR"), QString(), QStringLiteral("ID_AJR")}},
    {{QStringLiteral("SPT_DTA"),
      QStringLiteral("COD_SPT"),
      {{QStringLiteral("COD_ATR"), QStringLiteral("DAT_ATR"), QString(), QStringLiteral("ID_ATR")}},
      MirrorMode::LinesUnderTwin}},
};

namespace {

bool OrderOnSideA(Connection& db, int exit) {
    return db.scalar(QStringLiteral("SELECT DAT_ORD.EST_AUD FROM DAT_SPT INNER JOIN DAT_ORD ON "
                                    "DAT_ORD.ID_ORD = DAT_SPT.COD_ORD WHERE DAT_SPT.ID_SPT = ?"),
                     {exit})
               .toString() == QLatin1String("A");
}

// An exit whose order is no longer on side A has no place in the other book:
// its twin goes with the moves filed under it, and the exit forgets it (its
// moves are written again by the caller).
void DropTwin(Connection& db, int exit, int twin) {
    RemoveExitStock(db, exit, twin);
    MirrorRemove(db, ExitMirror, exit, true);
    db.exec(QStringLiteral("UPDATE DAT_SPT SET IDC_DOC = 0 WHERE ID_SPT = ?"), {exit});
}

int TwinOf(Connection& db, int exit) {
    return db.scalar(QStringLiteral("SELECT IDC_DOC FROM DAT_SPT WHERE ID_SPT = ?"), {exit})
        .toInt();
}

} // namespace

void DeleteExit(Connection& db, int exit) {
    // Key 0 or below is no saved exit: lines being typed are their form's.
    if (exit <= 0)
        return;
    tallora::data::Transaction tx(db);
    const int twin =
        db.scalar(QStringLiteral("SELECT IDC_DOC FROM DAT_SPT WHERE ID_SPT = ?"), {exit}).toInt();
    RemoveExitStock(db, exit, twin);
    // The twin goes whatever the switches say, as its copy was made.
    MirrorRemove(db, ExitMirror, exit, true);
    db.exec(QStringLiteral("DELETE FROM SPT_DTA WHERE COD_SPT = ?"), {exit});
    db.exec(QStringLiteral("DELETE FROM DAT_SPT WHERE ID_SPT = ?"), {exit});
    tx.commit();
}

std::optional<QString> ReturnRefusal(double original, double returned) {
    if (returned < 0)
        return QStringLiteral("Tiene que especificar la Cantidad");
    if (returned > original)
        return QStringLiteral("Tiene que especificar la Cantidad Menor o Igual a la de Salida");
    return std::nullopt;
}

void SettleExit(Connection& db, int exit) {
    if (exit <= 0)
        return;
    tallora::data::Transaction tx(db);
    // A new stamp, before the twin copies the header, so that an exit form
    // opened before the return is refused instead of saving its old copy.
    db.exec(QStringLiteral("UPDATE DAT_SPT SET TOT_SPT = (SELECT COALESCE(SUM(VAL_SPT), 0) FROM "
                           "SPT_DTA WHERE COD_SPT = ?), %1 WHERE ID_SPT = ?")
                .arg(ChangeStampRenewal()),
            {exit, exit});
    // Only an existing twin follows: an exit never copied stays uncopied.
    if (const int twin = TwinOf(db, exit); twin > 0) {
        if (OrderOnSideA(db, exit))
            MirrorSave(db, ExitMirror, exit, tallora::data::DatasetState::Edit, true);
        else
            DropTwin(db, exit, twin);
    }
    SaveExitStock(db, exit);
    tx.commit();
}

std::optional<QString> MissingExitFields(int order, int worker) {
    if (order <= 0 || worker <= 0)
        return QStringLiteral("Faltan Campos por Completar");
    return std::nullopt;
}

int SaveExit(Connection& db, tallora::data::Dataset& header, DocumentLines& lines, int user) {
    tallora::data::Transaction tx(db);
    const DatasetState state = header.state();
    const bool isNew = state == DatasetState::Insert;
    header.setValue(QStringLiteral("TOT_SPT"), lines.sumOf(QStringLiteral("VAL_SPT")));
    header.post();
    const int exit = header.field(QStringLiteral("ID_SPT")).asInt();
    lines.save(exit, isNew);

    if (const auto shortage =
            ExitShortage(db, exit, exit, header.field(QStringLiteral("FCH_SPT")).asDate(), isNew))
        throw ExitRefused(*shortage);

    // Only side-A work orders go to the other book; anything else stays here,
    // and a twin made while the order was on side A goes.
    int twin = 0;
    if (OrderOnSideA(db, exit))
        twin = MirrorSave(db, ExitMirror, exit, state, true);
    else if (const int dropped = isNew ? 0 : TwinOf(db, exit); dropped > 0)
        DropTwin(db, exit, dropped);

    SaveExitStock(db, exit, isNew, header.field(QStringLiteral("FCH_SPT")).asDate(), twin);
    WriteUserLog(db, user,
                 QStringLiteral("%1 de la Salida de Materiales, con el ID: %2.")
                     .arg(isNew ? QStringLiteral("Creacion") : QStringLiteral("Modificacion"))
                     .arg(exit));
    tx.commit();
    return exit;
}

} // namespace tallora::inventory
