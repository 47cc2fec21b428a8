#include "assets/CDA_MADA2.h"

#include "assets/CDA_MADA.h"
#include "assets/CDA_MDADA2.h"
#include "assets/CDA_MEN.h"
#include "assets/DAT_CDA.h"
#include "assets/Depreciation.h"
#include "assets/FormControls.h"
#include "common/ParameterRow.h"
#include "data/Command.h"
#include "data/DataError.h"
#include "data/Transaction.h"
#include "posting/JournalEntry.h"
#include "posting/JournalMirror.h"
#include "posting/JournalTags.h"
#include "ui/Dialogs.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QVBoxLayout>

namespace tallora::assets {

using namespace tallora;

const DocumentMirror RunMirror{
    QStringLiteral("DAT_ADA"),
    QStringLiteral("ID_ADA"),
    {{QStringLiteral("COD_DRO"), QStringLiteral("DAT_DRO"), QString(), QStringLiteral("ID_DRO")}},
    {{QStringLiteral("ADA_DTA"),
      QStringLiteral("COD_ADA"),
      {{QStringLiteral("COD_ACT"), QStringLiteral("DAT_ACT"), QString(), QStringLiteral("ID_ACT")}},
      MirrorMode::LinesUnderTwin}},
};

namespace {

// The account asset `asset` (named `name`) is charged its depreciation on:
// la Cuenta del Activo Fijo <id> - <name>.
SettingAccount AssetAccount(int account, int asset, const QString& name) {
    return {account, QStringLiteral("la Cuenta del Activo Fijo %1 - %2").arg(asset).arg(name)};
}

// Sets VAL_ADA in the working set `key` as `whens` say ("WHEN <condition>
// THEN ?" each, their placeholders bound to `params`); the other lines keep
// theirs. One statement by the working set's key only: however the server
// reads it, it takes no other run's lines.
void UpdateLines(data::Connection& db, const QStringList& whens, QVariantList params, int key) {
    if (whens.isEmpty())
        return;
    params << key;
    db.exec(QStringLiteral("UPDATE ADA_DTA SET VAL_ADA = CASE %1 ELSE VAL_ADA END WHERE "
                           "COD_ADA = ?")
                .arg(whens.join(QLatin1Char(' '))),
            params);
}

int AccumulatedDepreciationAccount(data::Connection& db) {
    return ParameterRow(db).account("ADA_CTC");
}

} // namespace

TfrmMan_ADA2::TfrmMan_ADA2(TfrmMen_CDA& main, QWidget* parent)
    : DocumentEditor(*main.data().DAT_ADA, QStringLiteral("ID_ADA"), parent), main_(main) {
    setObjectName(QStringLiteral("frmMan_ADA2"));
    setWindowTitle(QStringLiteral("Depreciacion de Activos"));
    setFixedClientSize(560, 430);
    TCDA_Dat& data = main.data();
    data::Dataset& run = dataset();
    data::Dataset& lines = *data.ADA_DTA;

    txtCodigo = ShownBox(run, QStringLiteral("ID_ADA"), QStringLiteral("txtCodigo"), 90);
    txtFecha = DateBox(run, QStringLiteral("FCH_ADA"), QStringLiteral("txtFecha"));
    txtTotal = MoneyTotalBox(run, QStringLiteral("TOT_ADA"));
    txtTotal->setObjectName(QStringLiteral("txtTotal"));
    cmdRecalcular = new QPushButton(QStringLiteral("&Recalcular"));
    cmdRecalcular->setObjectName(QStringLiteral("cmdRecalcular"));
    grdDatos = new ui::Grid(
        lines, {{"ACT_ADA", "Activo", 330}, {"VAL_ADA", "Valor", 120, data::DisplayFormat::Money}});
    grdDatos->setObjectName(QStringLiteral("grdDatos"));
    const LineButtons buttons = addLineButtons(
        grdDatos, {grdDatos}, [this] { cmdAnadirClick(); }, [this] { cmdRemoverClick(); },
        [this] { cmdModificarClick(); });
    cmdAnadir = buttons.add;
    cmdRemover = buttons.remove;
    cmdModificar = buttons.modify;
    memNotas = new ui::Memo;
    memNotas->setObjectName(QStringLiteral("memNotas"));
    memNotas->bind(run, "NOT_ADA");
    memNotas->setFixedHeight(60);

    auto* header = new QHBoxLayout;
    header->addWidget(txtFecha);
    header->addStretch();
    header->addWidget(new QLabel(QStringLiteral("Total:")));
    header->addWidget(txtTotal);
    header->addWidget(cmdRecalcular);
    fields()->addRow(QStringLiteral("Codigo:"), txtCodigo);
    fields()->addRow(QStringLiteral("Fecha:"), header);
    fields()->addRow(buttons.row);
    fields()->addRow(QStringLiteral("Notas:"), memNotas);

    connect(cmdRecalcular, &QPushButton::clicked, this, &TfrmMan_ADA2::cmdRecalcularClick);

    addLineSet(lines, QStringLiteral("ADA_DTA"), QStringLiteral("COD_ADA"));
    openDocument();
    DTA_COD = temporaryKey();
    totales();

    // One run at a time: the runs share the data module's DAT_ADA.
    disableWhileOpen(main.Depreciaciones1);
    disableWhileOpen(main.Depreciaciones2);
    for (TfrmMan_ADA* list : main.mdiArea()->findChildren<TfrmMan_ADA*>())
        disableWhileOpen(list);
}

TfrmMan_ADA2::~TfrmMan_ADA2() = default;

void TfrmMan_ADA2::addActiveAssets() {
    // The lines and their amounts come in together, or not at all.
    computed_ = data::Transaction::retrying(main_.connection(), [this] {
        main_.connection().exec(
            QStringLiteral("INSERT INTO ADA_DTA (COD_ADA, COD_ACT, VAL_ADA, COD_EDM) SELECT ?, "
                           "ID_ACT, 0, 0 FROM DAT_ACT WHERE EST_ACT = 'AC' ORDER BY ID_ACT"),
            {DTA_COD});
        return recalculateLines();
    });
    showLines();
}

void TfrmMan_ADA2::totales() {
    if (!dataset().isEditing())
        return;
    dataset().setValue("TOT_ADA", lineSet().sumOf(QStringLiteral("VAL_ADA")));
}

void TfrmMan_ADA2::cmdRecalcularClick() {
    if (!dataset().isEditing())
        return;
    computed_ =
        data::Transaction::retrying(main_.connection(), [this] { return recalculateLines(); });
    showLines();
}

void TfrmMan_ADA2::showLines() {
    data::Dataset& lines = *main_.data().ADA_DTA;
    lines.requery();
    lines.first();
    totales();
}

std::map<int, data::Money> TfrmMan_ADA2::recalculateLines() {
    data::Connection& db = main_.connection();
    data::Dataset& run = dataset();
    QList<int> assets;
    data::Command read(db, QStringLiteral("SELECT COD_ACT FROM ADA_DTA WHERE COD_ADA = ?"));
    read.bind(DTA_COD).exec();
    while (read.next())
        assets << read.value(0).toInt();
    std::map<int, data::Money> charges =
        RunDepreciations(db, assets, run.field("FCH_ADA").asDate(), run.field("ID_ADA").asInt());
    QStringList whens;
    QVariantList params;
    for (const auto& [asset, charge] : charges) {
        whens << QStringLiteral("WHEN COD_ACT = ? THEN ?");
        params << asset << QVariant::fromValue(charge);
    }
    UpdateLines(db, whens, params, DTA_COD);
    return charges;
}

void TfrmMan_ADA2::openLine(const QString& caption) {
    auto* dialog = new TfrmMan_DADA2(main_);
    dialog->setWindowTitle(caption);
    showLineDialog(dialog, *main_.data().ADA_DTA);
}

void TfrmMan_ADA2::cmdAnadirClick() {
    data::Dataset& lines = *main_.data().ADA_DTA;
    startNewLine(lines);
    lines.setValue("COD_ACT", 0);
    lines.setValue("VAL_ADA", data::Money());
    openLine(QStringLiteral("Activos - Añadir"));
}

void TfrmMan_ADA2::cmdModificarClick() {
    if (startLineEdit(*main_.data().ADA_DTA, QStringLiteral("No hay Activos para MODIFICAR")))
        openLine(QStringLiteral("Activos - Modificar"));
}

void TfrmMan_ADA2::cmdRemoverClick() {
    removeLine(*main_.data().ADA_DTA, QStringLiteral("No hay Activos para REMOVER"));
}

bool TfrmMan_ADA2::checkDocument() {
    totales();
    if (lineSet().count() == 0) {
        ui::error(QStringLiteral("No se han Detallado Activos para Registrar"), this);
        return false;
    }
    if (!dataset().field("FCH_ADA").asDate().isValid()) {
        ui::error(QStringLiteral("Tiene que especificar la Fecha"), this);
        return false;
    }
    data::Connection& db = main_.connection();
    if (AccumulatedDepreciationAccount(db) == 0) {
        ui::error(UnsetAccount(ParameterAccount("ADA_CTC", 0).setting).message(), this);
        return false;
    }
    // Each charge goes to its asset's account: an asset without one cannot be posted.
    data::Command missing(
        db, QStringLiteral("SELECT ADA_DTA.COD_ACT, DAT_ACT.DSC_ACT FROM ADA_DTA LEFT JOIN "
                           "DAT_ACT ON DAT_ACT.ID_ACT = ADA_DTA.COD_ACT WHERE ADA_DTA.COD_ADA = ? "
                           "AND ADA_DTA.VAL_ADA <> 0 AND COALESCE(DAT_ACT.COD_CTC, 0) = 0 "
                           "ORDER BY ADA_DTA.COD_ACT LIMIT 1"));
    missing.bind(DTA_COD);
    missing.exec();
    if (missing.next()) {
        ui::error(
            UnsetAccount(
                AssetAccount(0, missing.value(0).toInt(), missing.value(1).toString()).setting)
                .message(),
            this);
        return false;
    }
    return true;
}

void TfrmMan_ADA2::routeSave() {
    // A line above what its asset has left refuses the save; what was typed stays.
    try {
        DocumentEditor::routeSave();
    } catch (const RunRefused& refused) {
        ui::error(refused.message(), this);
    }
}

void TfrmMan_ADA2::chargeOnWhatIsLeft() {
    data::Connection& db = main_.connection();
    data::Dataset& run = dataset();
    std::vector<std::pair<int, data::Money>> lines;
    QList<int> assets;
    data::Command read(db,
                       QStringLiteral("SELECT COD_ACT, VAL_ADA FROM ADA_DTA WHERE COD_ADA = ?"));
    read.bind(DTA_COD).exec();
    while (read.next()) {
        lines.emplace_back(read.value(0).toInt(), data::Money::parse(read.value(1).toString()));
        assets << lines.back().first;
    }
    // Held to the commit: a run saved at the same time on these assets waits,
    // and then reads what this one left.
    LockAssets(db, assets);
    const int id = run.field("ID_ADA").asInt();
    // A line still holding what "&Recalcular" gave it is the computation's,
    // worked out again on what is left now; any other was typed.
    const auto isComputed = [this](int asset, data::Money value) {
        const auto computed = computed_.find(asset);
        return computed != computed_.end() && computed->second == value;
    };
    QList<int> worked;
    for (const auto& [asset, value] : lines)
        if (isComputed(asset, value))
            worked << asset;
    const std::map<int, data::Money> charges =
        RunDepreciations(db, worked, run.field("FCH_ADA").asDate(), id);
    std::map<int, data::Money> charged;
    QStringList whens;
    QVariantList params;
    for (auto& [asset, value] : lines) {
        if (isComputed(asset, value) && charges.at(asset) != value) {
            whens << QStringLiteral("WHEN COD_ACT = ? AND VAL_ADA = ? THEN ?");
            params << asset << QVariant::fromValue(value) << QVariant::fromValue(charges.at(asset));
            value = charges.at(asset);
        }
        charged[asset] += value;
    }
    UpdateLines(db, whens, params, DTA_COD);
    for (const auto& [asset, left] : ValuesLeft(db, assets, id)) {
        const data::Money most = std::max(left, data::Money());
        if (charged[asset] <= most)
            continue;
        const QString name =
            db.scalar(QStringLiteral("SELECT DSC_ACT FROM DAT_ACT WHERE ID_ACT = ?"), {asset})
                .toString();
        throw RunRefused(QStringLiteral("La Depreciacion del Activo Fijo %1 - %2 (%3) pasa de su "
                                        "Valor Actual (%4)")
                             .arg(asset)
                             .arg(name, charged[asset].format(), most.format()));
    }
}

void TfrmMan_ADA2::beforeHeaderPost(data::DatasetState state) {
    data::Dataset& run = dataset();
    chargeOnWhatIsLeft();
    run.setValue("TOT_ADA", lineSet().sumOf(QStringLiteral("VAL_ADA")));
    // A new run has no twin yet; a stored one keeps its link.
    if (state == data::DatasetState::Insert)
        run.setValue("IDC_DOC", 0);
}

void TfrmMan_ADA2::postEntries(int id, data::DatasetState) {
    data::Dataset& run = dataset();
    data::Connection& db = main_.connection();
    const QDate date = run.field("FCH_ADA").asDate();
    const SettingAccount credit = ParameterAccount("ADA_CTC", AccumulatedDepreciationAccount(db));

    // Read as stored: the lines are under the run's key by now.
    std::vector<std::pair<SettingAccount, data::Money>> debits;
    data::Money total;
    data::Command lines(db, QStringLiteral("SELECT ADA_DTA.VAL_ADA, COALESCE(DAT_ACT.COD_CTC, 0), "
                                           "ADA_DTA.COD_ACT, DAT_ACT.DSC_ACT FROM ADA_DTA LEFT "
                                           "JOIN DAT_ACT ON DAT_ACT.ID_ACT = ADA_DTA.COD_ACT WHERE "
                                           "ADA_DTA.COD_ADA = ? ORDER BY ADA_DTA.COD_ACT"));
    lines.bind(id);
    lines.exec();
    while (lines.next()) {
        const data::Money value = data::Money::parse(lines.value(0).toString());
        total += value;
        if (value.isZero())
            continue;
        debits.emplace_back(
            AssetAccount(lines.value(1).toInt(), lines.value(2).toInt(), lines.value(3).toString()),
            value);
    }

    // A fixed date format: the tag and detail read the same on every machine.
    const QString dateText = date.toString(QStringLiteral("dd/MM/yyyy"));
    const QString tag = JournalTag::DepreciationRun(QString::number(id));
    const QString detail = QStringLiteral("Depreciacion de Activos No.:%1, de Fecha:%2, de Total "
                                          "de Depreciaciones:%3")
                               .arg(id)
                               .arg(dateText, total.format());
    const int stored = run.field("COD_DRO").asInt();
    JournalEntry entry = stored > 0 ? JournalEntry::replacing(stored, tag, date, detail)
                                    : JournalEntry(tag, date, detail);
    entry.add(credit, data::Money(), total);
    for (const auto& [account, value] : debits)
        entry.add(account, value, data::Money());
    const int dro = entry.post(db);
    MirrorSave(db, JournalEntryMirror, dro,
               stored > 0 ? data::DatasetState::Edit : data::DatasetState::Insert);
    if (dro != stored || run.field("TOT_ADA").asMoney() != total) {
        run.edit();
        run.setValue("COD_DRO", dro);
        run.setValue("TOT_ADA", total);
        run.post();
    }
}

void TfrmMan_ADA2::mirrorCopy(int id, data::DatasetState state) {
    MirrorSave(main_.connection(), RunMirror, id, state);
}

} // namespace tallora::assets
