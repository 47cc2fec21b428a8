/*
 * Six price boxes become one UPDATE over the articles of a single family. On accept the boxes are
 * read first, then the family and its twin key are looked up, and only then is anything written,
 * so a bad number or an unset family leaves both databases as they were. The same SET list serves
 * the main and the mirror database; just the table's database and the family key differ. The
 * counts gathered on the way decide whether the log is written and which message closes the run.
 */
#include "inventory/INV_PADP.h"

#include "common/ChangeStamps.h"
#include "common/SIS_SMOD.h"
#include "data/Command.h"
#include "data/Money.h"
#include "data/Transaction.h"
#include "inventory/DAT_INV.h"
#include "ui/Dialogs.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <optional>

namespace tallora::inventory {

using namespace tallora;

TfrmPrc_ADP::TfrmPrc_ADP(InventoryContext main, QWidget* parent)
    : ChildWindow(parent), main_(main) {
    setObjectName(QStringLiteral("frmPrc_ADP"));
    setWindowTitle(QStringLiteral("Proceso - Actualizacion de Precios"));
    setFixedClientSize(470, 170);
    // The prices are on no field: each box reads its text by the money rules.
    auto box = [this](const char* name) {
        auto* e = new ui::LineEdit(body());
        e->setObjectName(QString::fromLatin1(name));
        e->setValueKind(data::FieldType::Money);
        // Zero means "leave this price alone", so a box the user never touches has no effect on
        // its column.
        e->setText(QStringLiteral("0.00"));
        return e;
    };
    CPP1 = box("CPP1");
    CPP2 = box("CPP2");
    CPP3 = box("CPP3");
    RPP1 = box("RPP1");
    RPP2 = box("RPP2");
    RPP3 = box("RPP3");
    auto* grid = new QGridLayout;
    const QStringList captions{"Precio1:", "Precio2:", "Precio3:"};
    // Column 0 of the grid holds the row labels, so the captions start one column to the right.
    for (int c = 0; c < 3; ++c)
        grid->addWidget(new QLabel(captions[c]), 0, c + 1);
    grid->addWidget(new QLabel(QStringLiteral("Cambio")), 1, 0);
    grid->addWidget(CPP1, 1, 1);
    grid->addWidget(CPP2, 1, 2);
    grid->addWidget(CPP3, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Reparacion")), 2, 0);
    grid->addWidget(RPP1, 2, 1);
    grid->addWidget(RPP2, 2, 2);
    grid->addWidget(RPP3, 2, 3);
    cmdActualizar = new QPushButton(QStringLiteral("&Actualizar"), body());
    cmdActualizar->setObjectName(QStringLiteral("cmdActualizar"));
    cmdCancelar = new QPushButton(QStringLiteral("&Cancelar"), body());
    cmdCancelar->setObjectName(QStringLiteral("cmdCancelar"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdActualizar);
    buttons->addWidget(cmdCancelar);
    auto* layout = new QVBoxLayout(body());
    layout->addLayout(grid);
    layout->addStretch();
    layout->addLayout(buttons);
    ui::ConnectAccept(cmdActualizar, *this, [this] { cmdActualizarClick(); });
    connect(cmdCancelar, &QPushButton::clicked, this, &TfrmPrc_ADP::cmdCancelarClick);
}

// Returns early with a message when a box is no number, when the family is not found or when no
// article was touched; the window stays open in each of these cases.
void TfrmPrc_ADP::cmdActualizarClick() {
    // Every box is read before anything is written: one that is no number stops it all.
    const struct {
        // The order of this table is also the order of checking: the first bad box gets the
        // message and the focus.
        ui::LineEdit* box;
        const char* column;
    } boxes[] = {{CPP1, "CBP1_ATR"}, {CPP2, "CBP2_ATR"}, {CPP3, "CBP3_ATR"},
                 {RPP1, "RPP1_ATR"}, {RPP2, "RPP2_ATR"}, {RPP3, "RPP3_ATR"}};
    // The two lists grow together, one value for each placeholder, so their order must stay the
    // same.
    QStringList assignments;
    QVariantList values;
    for (const auto& b : boxes) {
        const std::optional<QVariant> typed = b.box->typedValue();
        // Two kinds of nothing are kept apart: no typed value means the text is no number and
        // stops the run, while a null value becomes a zero price and is skipped below.
        const std::optional<data::Money> price =
            !typed ? std::nullopt
                   : std::optional<data::Money>(typed->isNull() ? data::Money()
                                                                : typed->value<data::Money>());
        if (!price) {
            ui::error(QStringLiteral("El precio especificado no es un numero valido"), this);
            b.box->setFocus();
            return;
        }
        // With 12.50 in CPP1, 8.00 in RPP2 and zero elsewhere, the list ends as "CBP1_ATR = ?,
        // RPP2_ATR = ?" with two values. It follows that this window cannot set a price to zero.
        if (price->isZero())
            continue;
        assignments << QString::fromLatin1(b.column) + QStringLiteral(" = ?");
        values << price->toSqlText();
    }

    data::Connection& db = main_.connection();
    // The parts family: the parameter row names it by its key.
    bool named = false;
    // The parameter is read as text, and the flag tells a real number from a blank or non-numeric
    // entry, both of which toInt() would turn into 0.
    const int family =
        db.scalar(QStringLiteral("SELECT Partes_pmt FROM Dat_PMT_INV ORDER BY ID_PMT LIMIT 1"))
            .toString()
            .trimmed()
            .toInt(&named);
    // An invalid twin stands for both failures, a parameter that is no number and a lookup that
    // gives no value, so one test covers them. A twin of 0 passes that test and merely leaves the
    // mirror out.
    const QVariant twin =
        named ? db.scalar(QStringLiteral("SELECT IDC_DOC FROM DAT_FAM WHERE ID_FAM = ?"), {family})
              : QVariant();
    if (!twin.isValid()) {
        ui::error(QStringLiteral("No se ha especificado la Familia de Partes en los Parametros "
                                 "de Inventario"),
                  this);
        return;
    }

    int updated = 0;
    int mirrored = 0;
    if (!assignments.isEmpty()) {
        // Each article a fresh stamp: an article form opened before is stale.
        assignments << ChangeStampRenewal();
        // The stamp's assignment brings no value with it, so the family key is still the last
        // parameter of the statement.
        const QString set = assignments.join(QStringLiteral(", "));
        auto update = [&](const QString& database, int familyKey) {
            const QString table = data::Connection::qualified(database, QStringLiteral("DAT_ATR"));
            const QString where = QStringLiteral(" WHERE COD_FAM = ? AND COD_CSA = 1");
            // The count is of the articles that match, taken before the update, so one that
            // already has the new price is counted as well.
            const int count =
                db.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table + where, {familyKey})
                    .toInt();
            // The SET placeholders come before the one in WHERE, hence the family key after the
            // prices.
            db.exec(QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ") + set + where,
                    values + QVariantList{familyKey});
            return count;
        };
        // The counts are assigned, not added up, so running the block again does not inflate them.
        // Prices, log row and change mark belong to the same transaction.
        data::Transaction::retrying(db, [&] {
            updated = update(db.databaseName(), family);
            // The mirror's articles of the family are those filed under its twin.
            if (twin.toInt() > 0)
                mirrored = update(db.mirrorDatabaseName(), twin.toInt());
            if (updated > 0 || mirrored > 0) {
                WriteUserLog(db, main_.userId(),
                             QStringLiteral("Actualizacion de Precios, Familia: %1, Productos: %2, "
                                            "Espejo: %3")
                                 .arg(family)
                                 .arg(updated)
                                 .arg(mirrored));
                SetTableChanged(db, QStringLiteral("DAT_ATR"));
            }
        });
    }

    // This is also where six zero boxes end: nothing was assigned, so neither count left 0.
    if (updated == 0 && mirrored == 0) {
        ui::info(QStringLiteral("No se ha actualizado ningun producto"), this);
        return;
    }
    const QString counts =
        QStringLiteral("Productos actualizados: %1 en la Base de Datos, %2 en la Base de Datos "
                       "Espejo.")
            .arg(updated)
            .arg(mirrored);
    // Answering yes keeps the window and its typed prices for another run; no closes it.
    if (!ui::confirm(QStringLiteral("La Actualizacion se ha completado con exito.\r\n") + counts +
                         QStringLiteral("\r\nDesea seguir actualizando precios?"),
                     this))
        close();
}

} // namespace tallora::inventory
