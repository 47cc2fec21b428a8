#include "services/openingbalances/OpeningBalanceEditor.h"

#include "data/DataError.h"
#include "data/Dataset.h"
#include "services/openingbalances/OpeningBalanceEntry.h"
#include "ui/Dialogs.h"

#include <QComboBox>

using namespace tallora;
using data::Money;
using Kind = OpeningBalanceEditor::Box::Kind;

OpeningBalanceEditor::PartyAccount OpeningBalanceEditor::Parameter(const char* column) {
    return [column](data::Connection&, const ParameterRow& pmt, data::Dataset&) {
        return ParameterAccount(column, pmt.account(column));
    };
}

OpeningBalanceEditor::OpeningBalanceEditor(data::Dataset& dataset, Shape shape, QWidget* parent)
    : EditWindow(dataset, QStringLiteral("ID_") + shape.suffix, parent), shape_(std::move(shape)) {
    setObjectName(QStringLiteral("frmMan_") + shape_.suffix + QStringLiteral("2"));
    if (!shape_.caption.isEmpty())
        setWindowTitle(shape_.caption);
    setFixedClientSize(shape_.size.width(), shape_.size.height());
    for (const Box& b : shape_.boxes) {
        QWidget* widget = nullptr;
        switch (b.kind) {
        case Kind::Code: {
            auto* code = new QLineEdit(dataset.state() == data::DatasetState::Edit
                                           ? dataset.field(column("ID_")).asString()
                                           : QString());
            code->setReadOnly(true);
            code->setFocusPolicy(Qt::NoFocus);
            widget = code;
            break;
        }
        case Kind::Lookup: {
            auto* combo = new ui::LookupCombo;
            combo->setList(*b.list, b.listKey, b.listText);
            combo->bind(dataset, b.column);
            widget = combo;
            break;
        }
        case Kind::Notes: {
            auto* memo = new ui::Memo;
            memo->bind(dataset, column("NTS_"));
            widget = memo;
            break;
        }
        case Kind::Date:
        case Kind::Value:
        case Kind::Rate: {
            auto* edit = new ui::LineEdit;
            if (b.kind == Kind::Date) {
                edit->setEditMask(QStringLiteral("!99/99/0000;1;_"));
                edit->bind(dataset, column("FCH_"));
            } else if (b.kind == Kind::Value) {
                edit->setDisplayFormat(data::DisplayFormat::Money);
                edit->setAlignment(Qt::AlignRight);
                edit->bind(dataset, column("VAL_"));
            } else {
                edit->setDisplayFormat(data::DisplayFormat::Rate);
                edit->bind(dataset, column("TDC_"));
            }
            widget = edit;
            break;
        }
        }
        widget->setObjectName(b.name);
        boxes_.insert(b.name, widget);
        fields()->addRow(b.label, widget);
    }
}

bool OpeningBalanceEditor::foreign() {
    data::Dataset& row = dataset();
    const Currency& c = shape_.currency;
    if (c.table.isEmpty())
        return row.field(c.column).asInt() != 0;
    return connection()
               .scalar(
                   QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?").arg(c.column, c.table, c.key),
                   {row.field(shape_.partyColumn).asInt()})
               .toInt() != 0;
}

std::optional<QString> OpeningBalanceEditor::refusal() {
    data::Dataset& row = dataset();
    if (row.field(shape_.partyColumn).asInt() == 0)
        return QStringLiteral("Tiene que especificar un Nombre");
    if (!shape_.choiceColumn.isEmpty() &&
        !shape_.choices.contains(row.field(shape_.choiceColumn).asInt()))
        return shape_.choiceMessage;
    // A balance of 0, or converted at rate 0, would post lines of 0 beside
    // what it says is owed.
    if (shape_.valueRequired && !(row.field(column("VAL_")).asMoney() > Money()))
        return QStringLiteral("Tiene que especificar el Valor");
    if (foreign() && !(row.field(column("TDC_")).asDouble() > 0))
        return QStringLiteral("Tiene que especificar la Tasa");
    if (shape_.check)
        return shape_.check(connection(), row, false);
    return std::nullopt;
}

bool OpeningBalanceEditor::checkRecord() {
    if (!dataset().isEditing())
        return false;
    if (const std::optional<QString> message = refusal()) {
        ui::error(*message, this);
        return false;
    }
    return true;
}

void OpeningBalanceEditor::beforePost(data::DatasetState) {
    data::Connection& db = connection();
    // The program's check reads what another user may be saving (what the
    // collections of the balance paid): read again here, with the row locked,
    // it stands until the commit.
    if (shape_.check)
        if (const std::optional<QString> message = shape_.check(db, dataset(), true))
            throw data::DataError(*message);
    const ParameterRow pmt(db);
    party_ = shape_.partyAccount(db, pmt, dataset());
    adjustments_ = ParameterAccount("CDA_CTC", pmt.account("CDA_CTC"));
    foreign_ = foreign();
}

void OpeningBalanceEditor::postEntries(int id, data::DatasetState) {
    data::Dataset& row = dataset();
    data::Connection& db = connection();
    const Money value = row.field(column("VAL_")).asMoney();
    const auto* shown = qobject_cast<QComboBox*>(box(shape_.detailBox));
    const int stored = row.field("COD_DRO").asInt();
    const int dro = PostOpeningBalanceEntry(
        db, {.tag = shape_.tag(QString::number(id)),
             .date = row.field(column("FCH_")).asDate(),
             .detail = shape_.detail + (shown ? shown->currentText() : QString()) +
                       QStringLiteral(" y de Valor Total:") + value.format(),
             .stored = stored,
             .party = party_,
             .partyDebit = shape_.partyDebit,
             .keepPartyExact = shape_.keepPartyExact,
             .adjustments = adjustments_,
             .value = value,
             .rate = row.field(column("TDC_")).asDouble(),
             .foreign = foreign_});
    if (dro != stored) {
        row.edit();
        row.setValue("COD_DRO", dro);
        row.post();
    }
    if (shape_.afterEntry)
        shape_.afterEntry(db, row, id);
}

void OpeningBalanceEditor::mirrorCopy(int id, data::DatasetState state) {
    const int twin = MirrorSave(connection(), *shape_.mirror, id, state);
    if (twin != 0 && shape_.afterTwin)
        shape_.afterTwin(connection(), dataset(), id, twin);
}
