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
#include <algorithm>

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
    return ParameterRow::only(db, {QStringLiteral("ADA_CTC")}).account("ADA_CTC");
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
    // The lines and their amounts come in together, or not at all: one
    // statement writes them as worked out.
    computed_ = data::Transaction::retrying(main_.connection(), [this] {
        data::Connection& db = main_.connection();
        data::Dataset& run = dataset();
        QList<int> assets;
        data::Command active(
            db, QStringLiteral("SELECT ID_ACT FROM DAT_ACT WHERE EST_ACT = 'AC' ORDER BY ID_ACT"));
        active.exec();
        while (active.next())
            assets << active.value(0).toInt();
        std::map<int, data::Money> charges = RunDepreciations(
            db, assets, run.field("FCH_ADA").asDate(), run.field("ID_ADA").asInt());
        if (assets.isEmpty())
            return charges;
        QStringList rows;
        QVariantList values;
        for (const int asset : assets) {
            rows << QStringLiteral("(?, ?, ?, 0)");
            values << DTA_COD << asset << QVariant::fromValue(charges.at(asset));
        }
        db.exec(QStringLiteral("INSERT INTO ADA_DTA (COD_ADA, COD_ACT, VAL_ADA, COD_EDM) VALUES %1")
                    .arg(rows.join(QStringLiteral(", "))),
                values);
        return charges;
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
    // The total shown follows every change of the lines; the save writes the
    // one it charges.
    if (lineSet().count() == 0) {
        ui::error(QStringLiteral("No se han Detallado Activos para Registrar"), this);
        return false;
    }
    if (!dataset().field("FCH_ADA").asDate().isValid()) {
        ui::error(QStringLiteral("Tiene que especificar la Fecha"), this);
        return false;
    }
    // The accounts are checked by the save, on the lines as it posts them.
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

TfrmMan_ADA2::ChargedRun TfrmMan_ADA2::chargeOnWhatIsLeft() {
    data::Connection& db = main_.connection();
    data::Dataset& run = dataset();
    ChargedRun charged;
    QList<int> assets;
    // The lines with their assets' accounts, as the entry posts them.
    data::Command read(db, QStringLiteral("SELECT ADA_DTA.COD_ACT, ADA_DTA.VAL_ADA, "
                                          "COALESCE(DAT_ACT.COD_CTC, 0), DAT_ACT.DSC_ACT FROM "
                                          "ADA_DTA LEFT JOIN DAT_ACT ON DAT_ACT.ID_ACT = "
                                          "ADA_DTA.COD_ACT WHERE ADA_DTA.COD_ADA = ? ORDER BY "
                                          "ADA_DTA.COD_ACT"));
    read.bind(DTA_COD).exec();
    while (read.next()) {
        charged.lines.push_back({read.value(0).toInt(),
                                 data::Money::parse(read.value(1).toString()),
                                 read.value(2).toInt(), read.value(3).toString()});
        assets << charged.lines.back().asset;
    }

    charged.credit = AccumulatedDepreciationAccount(db);
    if (charged.credit == 0)
        throw RunRefused(UnsetAccount(ParameterAccount("ADA_CTC", 0).setting).message());
    // Each charge goes to its asset's account: an asset without one cannot be posted.
    for (const ChargedLine& line : charged.lines)
        if (!line.value.isZero() && line.account == 0)
            throw RunRefused(
                UnsetAccount(AssetAccount(0, line.asset, line.name).setting).message());

    // The assets are held to the commit (the save's lock of the masters its
    // lines name): a run saved at the same time on them waits, and then reads
    // what this one left.
    const std::map<int, RunCharge> charges =
        RunCharges(db, assets, run.field("FCH_ADA").asDate(), run.field("ID_ADA").asInt());
    // A line still holding what "&Recalcular" gave it is the computation's,
    // worked out again on what is left now; any other was typed.
    std::map<int, data::Money> perAsset;
    QStringList whens;
    QVariantList params;
    for (ChargedLine& line : charged.lines) {
        const auto computed = computed_.find(line.asset);
        if (computed != computed_.end() && computed->second == line.value) {
            const auto charge = charges.find(line.asset);
            const data::Money now = charge == charges.end() ? data::Money() : charge->second.charge;
            if (now != line.value) {
                whens << QStringLiteral("WHEN COD_ACT = ? AND VAL_ADA = ? THEN ?");
                params << line.asset << QVariant::fromValue(line.value) << QVariant::fromValue(now);
                line.value = now;
            }
        }
        perAsset[line.asset] += line.value;
        charged.total += line.value;
    }
    UpdateLines(db, whens, params, DTA_COD);
    for (const auto& [asset, charge] : charges) {
        const data::Money most = std::max(charge.left, data::Money());
        if (perAsset[asset] <= most)
            continue;
        const auto line = std::find_if(charged.lines.begin(), charged.lines.end(),
                                       [asset](const ChargedLine& l) { return l.asset == asset; });
        throw RunRefused(QStringLiteral("La Depreciacion del Activo Fijo %1 - %2 (%3) pasa de su "
                                        "Valor Actual (%4)")
                             .arg(asset)
                             .arg(line->name, perAsset[asset].format(), most.format()));
    }
    return charged;
}

int TfrmMan_ADA2::saveDocument() {
    data::Dataset& run = dataset();
    data::Connection& db = main_.connection();
    const data::DatasetState state = run.state();
    const ChargedRun charged = chargeOnWhatIsLeft();
    const QDate date = run.field("FCH_ADA").asDate();
    // A fixed date format: the tag and detail read the same on every machine.
    const auto tag = [](int id) { return JournalTag::DepreciationRun(QString::number(id)); };
    const auto detail = [&](int id) {
        return QStringLiteral("Depreciacion de Activos No.:%1, de Fecha:%2, de Total de "
                              "Depreciaciones:%3")
            .arg(id)
            .arg(date.toString(QStringLiteral("dd/MM/yyyy")), charged.total.format());
    };

    // A stored run keeps its entry and names itself in it at once; a new
    // one's entry is named once the run has its key.
    const int stored = run.field("COD_DRO").asInt();
    const int known = run.field("ID_ADA").asInt();
    JournalEntry entry = stored > 0
                             ? JournalEntry::replacing(stored, tag(known), date, detail(known))
                             : JournalEntry(tag(known), date, detail(known));
    entry.add(ParameterAccount("ADA_CTC", charged.credit), data::Money(), charged.total);
    for (const ChargedLine& line : charged.lines)
        if (!line.value.isZero())
            entry.add(AssetAccount(line.account, line.asset, line.name), line.value, data::Money());
    const int dro = entry.post(db);

    run.setValue("COD_DRO", dro);
    run.setValue("TOT_ADA", charged.total);
    // A new run has no twin yet; a stored one keeps its link.
    if (state == data::DatasetState::Insert)
        run.setValue("IDC_DOC", 0);
    run.post();
    const int id = run.field("ID_ADA").asInt();
    saveLines(id, state == data::DatasetState::Insert);
    if (id != known)
        db.exec(QStringLiteral("UPDATE DAT_DRO SET REF_DRO = ?, DTA_DRO = ? WHERE ID_DRO = ?"),
                {tag(id), detail(id), dro});
    MirrorSave(db, JournalEntryMirror, dro,
               stored > 0 ? data::DatasetState::Edit : data::DatasetState::Insert);
    mirrorCopy(id, state);
    return id;
}

void TfrmMan_ADA2::mirrorCopy(int id, data::DatasetState state) {
    MirrorSave(main_.connection(), RunMirror, id, state);
}

} // namespace tallora::assets
