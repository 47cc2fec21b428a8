/*
 * Edits one article: its own fields bound straight to the current DAT_ATR row, plus two sets of
 * lines, classifications in ATR_DTA and packagings in ATR_EVS. The constructor lays out the
 * controls, registers both line sets and opens the document, so the caller must already have put
 * DAT_ATR on a row in append or edit state. Line buttons start a change on the line dataset and
 * then show a dialog over it. checkDocument decides whether the article is acceptable, and
 * mirrorCopy sends it on to the mirror database.
 */
#include "inventory/INV_MATR2.h"

#include "inventory/FormControls.h"

#include "data/Command.h"
#include "inventory/DAT_INV.h"
#include "inventory/INV_MCATR2.h"
#include "inventory/INV_MENATR2.h"
#include "ui/Dialogs.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace tallora::inventory {

using namespace tallora;

// Describes the article for both directions of mirroring: mirrorCopy saves with it, and the
// article list deletes with it. COD_UND and COD_UND2 refer to the same table, and the second of
// them is the one given a separate name. Of the two line tables, only ATR_EVS lists a reference to
// translate.
const DocumentMirror ArticleMirror{
    QStringLiteral("DAT_ATR"),
    QStringLiteral("ID_ATR"),
    {{QStringLiteral("COD_FAM"), QStringLiteral("DAT_FAM"), QString(), QStringLiteral("ID_FAM")},
     {QStringLiteral("COD_UND"), QStringLiteral("DAT_UND"), QString(), QStringLiteral("ID_UND")},
     {QStringLiteral("COD_UND2"), QStringLiteral("DAT_UND"), QStringLiteral("DAT_UND2"),
      QStringLiteral("ID_UND")}},
    {{QStringLiteral("ATR_DTA"), QStringLiteral("COD_ATR"), {}, MirrorMode::LinesUnderTwin},
     {QStringLiteral("ATR_EVS"),
      QStringLiteral("COD_ATR"),
      {{QStringLiteral("COD_EVS"), QStringLiteral("DAT_EVS"), QString(), QStringLiteral("ID_EVS")}},
      MirrorMode::LinesUnderTwin}},
};

TfrmMan_ATR2::TfrmMan_ATR2(InventoryContext main, QWidget* parent)
    : DocumentEditor(*main.data().DAT_ATR, QStringLiteral("ID_ATR"), parent), main_(main) {
    setObjectName(QStringLiteral("frmMan_ATR2"));
    setWindowTitle(QStringLiteral("Catalogo de Productos"));
    setFixedClientSize(900, 640);
    TInv_Dat& data = main.data();
    data::Dataset& atr = dataset();
    // The line datasets belong to the data module and outlive this form, so this setup runs only
    // the first time. The filter opens the table on article 0 instead of loading the lines of all
    // articles.
    if (!data.ATR_EVS->isOpen()) {
        data.ATR_EVS->openTable(QStringLiteral("ATR_EVS"),
                                {.filter = QStringLiteral("COD_ATR = 0")});
        data.ATR_EVS->addLookupField(QStringLiteral("EVS_ATR"), {QStringLiteral("COD_EVS")},
                                     *data.DAT_EVS, {QStringLiteral("ID_EVS")},
                                     QStringLiteral("NOM_EVS"));
    }
    // Tested by field and not by isOpen(), so the lookup is added once even if the dataset was
    // opened elsewhere. It has to exist before the classification grid names CLS_ATR as its
    // column.
    if (!data.ATR_DTA->hasField(QStringLiteral("CLS_ATR")))
        data.ATR_DTA->addLookupField(QStringLiteral("CLS_ATR"), {QStringLiteral("COD_CLS")},
                                     *data.ATR_CLS, {QStringLiteral("ID_CLS")},
                                     QStringLiteral("NOM_CLS"));

    txtCodigo = FieldBox(atr, "IDN_ATR");
    txtNombre = FieldBox(atr, "NOM_ATR");
    // Shows the name from the list while storing its key in the article's field. The field name
    // doubles as the object name, as in FieldBox.
    auto combo = [&](const char* field, data::Dataset& list, const char* key, const char* shown) {
        auto* c = new ui::LookupCombo;
        c->setObjectName(QString::fromLatin1(field));
        c->setList(list, QString::fromLatin1(key), QString::fromLatin1(shown));
        c->bind(atr, QString::fromLatin1(field));
        return c;
    };
    cbxTipo = combo("COD_CSA", *data.ATR_CSA, "ID_CSA", "DSC_CSA");
    cbxFamilia = combo("COD_FAM", *data.DAT_FAM, "ID_FAM", "NOM_FAM");
    cbxUnidad = combo("COD_UND", *data.DAT_UND, "ID_UND", "NOM_UND");
    // Both unit combos draw on the one DAT_UND list; only the article field they write differs.
    cbxUnidad2 = combo("COD_UND2", *data.DAT_UND, "ID_UND", "NOM_UND");
    cbxAjustero = combo("AJR_CAM", *data.DAT_PSC, "ID_PSC", "NOM_PSC");
    auto check = [&](const char* caption, const char* field) {
        auto* c = new ui::CheckBox;
        // fromLatin1 reads one byte per character, so these captions have to stay plain ASCII; an
        // accented letter in a UTF-8 source would come out as two wrong characters.
        c->setText(QString::fromLatin1(caption));
        c->setObjectName(QString::fromLatin1(field));
        c->bind(atr, QString::fromLatin1(field));
        return c;
    };
    chkValidarExistencia = check("Validar Existencia", "VEX_ATR");
    chkPrcDolares = check("Prc. en Dolares", "PED_ATR");
    chkExentoITBIS = check("Exento de ITBIS", "PEI_ATR");
    chkPedirPeso = check("Pedir Peso", "PPS_ATR");
    chkCargaAutomatica = check("Carga Automatica", "EST_CAM");
    txtCantidadCarga = FieldBox(atr, "CNT_CAM");

    // The article's own fields in two columns.
    auto* left = new QFormLayout;
    left->addRow(QStringLiteral("Codigo:"), txtCodigo);
    left->addRow(QStringLiteral("Nombre:"), txtNombre);
    left->addRow(QStringLiteral("Tipo:"), cbxTipo);
    left->addRow(QStringLiteral("Familia:"), cbxFamilia);
    left->addRow(QStringLiteral("Ubicacion:"), FieldBox(atr, "UBC_ATR"));
    left->addRow(QStringLiteral("Codigo de Barra:"), FieldBox(atr, "COD_BARRA"));
    left->addRow(QStringLiteral("Descripcion:"), FieldBox(atr, "DSC_ATR"));
    auto* right = new QFormLayout;
    right->addRow(QStringLiteral("Und. de Entrada:"), cbxUnidad);
    right->addRow(QStringLiteral("Cnt. de Entrada:"), FieldBox(atr, "CTE_ATR"));
    right->addRow(QStringLiteral("Costo Compra:"),
                  FieldBox(atr, "PRU_ATR", data::DisplayFormat::Money));
    right->addRow(QStringLiteral("Und. de Salida:"), cbxUnidad2);
    right->addRow(QStringLiteral("Cnt. de Salida:"), FieldBox(atr, "CTS_ATR"));
    auto* average = FieldBox(atr, "PRU2_ATR", data::DisplayFormat::Money);
    average->setReadOnly(true); // kept by the stock entries
    right->addRow(QStringLiteral("Costo Prom. Pond.:"), average);
    auto* third = new QFormLayout;
    third->addRow(QStringLiteral("Bal. Inicial:"), FieldBox(atr, "BLI_ATR"));
    third->addRow(QStringLiteral("Val. Inicial:"),
                  FieldBox(atr, "VLI_ATR", data::DisplayFormat::Money));
    third->addRow(QStringLiteral("Ext. Minima:"), FieldBox(atr, "EMN_ATR"));
    third->addRow(QStringLiteral("Balance Min.:"), FieldBox(atr, "BLM_ATR"));
    auto* top = new QHBoxLayout;
    top->addLayout(left, 3);
    top->addLayout(right, 2);
    top->addLayout(third, 2);
    fields()->addRow(top);

    // The three price rows.
    auto* prices = new QGridLayout;
    const QStringList captions{"Precio1",       "Precio2",
                               "Precio3",       "Cantidad por Defecto",
                               "Cant. Armador", "Cant. Desabollador"};
    // Column 0 is left for the row captions, so the caption at index 2, "Precio3", stands in
    // column 3.
    for (int c = 0; c < captions.size(); ++c)
        prices->addWidget(new QLabel(captions[c]), 0, c + 1);
    // The six fields of a row match the six captions by position, so the two lists must be kept in
    // the same order. A nullptr leaves its cell empty, as for the two quantities that "Repuesto:"
    // does not have.
    const struct {
        const char* caption;
        std::array<const char*, 6> fields;
    } rows[] = {
        {"Cambio:", {"CBP1_ATR", "CBP2_ATR", "CBP3_ATR", "CBP4_ATR", "CBA_ORD", "CBD_ORD"}},
        {"Reparacion:", {"RPP1_ATR", "RPP2_ATR", "RPP3_ATR", "RPP4_ATR", "RPA_ORD", "RPD_ORD"}},
        {"Repuesto:", {"RTP1_ATR", "RTP2_ATR", "RTP3_ATR", "RTP4_ATR", nullptr, nullptr}},
    };
    // Row 0 holds the captions. "Reparacion:" is the second entry and lands in row 2, where
    // RPA_ORD, at index 4, goes to column 5 under "Cant. Armador".
    int r = 1;
    for (const auto& row : rows) {
        prices->addWidget(new QLabel(QString::fromLatin1(row.caption)), r, 0);
        for (int c = 0; c < 6; ++c)
            if (row.fields[size_t(c)])
                prices->addWidget(FieldBox(atr, row.fields[size_t(c)], data::DisplayFormat::Money),
                                  r, c + 1);
        ++r;
    }
    fields()->addRow(prices);

    auto* checks = new QHBoxLayout;
    for (QWidget* w :
         {static_cast<QWidget*>(chkValidarExistencia), static_cast<QWidget*>(chkPrcDolares),
          static_cast<QWidget*>(chkExentoITBIS), static_cast<QWidget*>(chkPedirPeso)})
        checks->addWidget(w);
    checks->addStretch();
    fields()->addRow(checks);
    auto* load = new QHBoxLayout;
    load->addWidget(chkCargaAutomatica);
    load->addWidget(new QLabel(QStringLiteral("Cantidad Carga Automatica:")));
    load->addWidget(txtCantidadCarga);
    load->addWidget(new QLabel(QStringLiteral("Posicion Ajustero:")));
    load->addWidget(cbxAjustero, 1);
    fields()->addRow(load);

    // Classifications and packagings side by side.
    grdClasificaciones = new ui::Grid(*data.ATR_DTA, {{"CLS_ATR", "Clasificacion", 260}});
    grdClasificaciones->setObjectName(QStringLiteral("grdClasificaciones"));
    grdEnvases = new ui::Grid(*data.ATR_EVS,
                              {{"EVS_ATR", "Envase", 150},
                               {"PSO_EVS", "Peso", 80, data::DisplayFormat::Money},
                               {"PTA_EVS", "Peso Tolerancia", 100, data::DisplayFormat::Money}});
    grdEnvases->setObjectName(QStringLiteral("grdEnvases"));
    // Each grid in its box with its line buttons in a row under it, without keys.
    const LineButtons classButtons = MakeLineButtons(
        this, nullptr, [this] { cmdAnadirClick(); }, [this] { cmdRemoverClick(); },
        [this] { cmdModificarClick(); });
    const LineButtons packagingButtons = MakeLineButtons(
        this, nullptr, [this] { cmdAnadirEVSClick(); }, [this] { cmdRemoverEVSClick(); },
        [this] { cmdModificarEVSClick(); }, "EVS");
    cmdAnadir = classButtons.add;
    cmdRemover = classButtons.remove;
    cmdModificar = classButtons.modify;
    cmdAnadirEVS = packagingButtons.add;
    cmdRemoverEVS = packagingButtons.remove;
    cmdModificarEVS = packagingButtons.modify;
    // The grid takes the spare height of the box, and the stretch pushes the three buttons to the
    // right edge.
    auto lineBox = [](const QString& title, ui::Grid* grid, const LineButtons& buttons) {
        auto* box = new QGroupBox(title);
        auto* v = new QVBoxLayout(box);
        v->addWidget(grid, 1);
        auto* h = new QHBoxLayout;
        h->addStretch();
        h->addWidget(buttons.add);
        h->addWidget(buttons.remove);
        h->addWidget(buttons.modify);
        v->addLayout(h);
        return box;
    };
    auto* lines = new QHBoxLayout;
    lines->addWidget(
        lineBox(QStringLiteral("Clasificaciones Servicios:"), grdClasificaciones, classButtons));
    lines->addWidget(lineBox(QStringLiteral("Envases:"), grdEnvases, packagingButtons));
    fields()->addRow(lines);

    // clicked comes only from the user, unlike toggled. Loading a row into the bound check box
    // therefore never runs the handler, which would write to the article.
    connect(chkCargaAutomatica, &QCheckBox::clicked, this, &TfrmMan_ATR2::chkCargaAutomaticaClick);

    // Both line tables share one temporary key.
    addLineSet(*data.ATR_DTA, QStringLiteral("ATR_DTA"), QStringLiteral("COD_ATR"));
    addLineSet(*data.ATR_EVS, QStringLiteral("ATR_EVS"), QStringLiteral("COD_ATR"));
    // Comes after both line sets are registered, and the temporary key is read only once the
    // document is open.
    openDocument();
    DTA_COD = temporaryKey();
    // Brings the two controls in line with the stored row. The click handler is not reused for
    // this because it also resets fields, and opening an article must not change it.
    const bool automatic = atr.field("EST_CAM").asInt() != 0;
    txtCantidadCarga->setEnabled(automatic);
    cbxAjustero->setEnabled(automatic);
}

void TfrmMan_ATR2::chkCargaAutomaticaClick() {
    const bool load = chkCargaAutomatica->isChecked();
    txtCantidadCarga->setEnabled(load);
    cbxAjustero->setEnabled(load);
    // Switching the automatic load off resets its quantity and position, so that a disabled
    // control does not keep a value that would still be saved. Switching it on again only enables
    // the controls: a position of 7 cleared to 0 does not come back.
    if (!load) {
        dataset().setValue("CNT_CAM", data::Money());
        dataset().setValue("AJR_CAM", 0);
    }
}

void TfrmMan_ATR2::cmdAnadirClick() {
    data::Dataset& lines = *main_.data().ATR_DTA;
    // The line must exist, with its starting value, before the dialog is created to work on it.
    // The modify handler keeps the same order with startLineEdit.
    startNewLine(lines);
    lines.setValue("COD_CLS", 0);
    auto* dialog = new TfrmMan_CATR2(main_);
    dialog->setWindowTitle(QStringLiteral("Clasificaciones - Añadir"));
    showLineDialog(dialog, lines);
}

void TfrmMan_ATR2::cmdModificarClick() {
    data::Dataset& lines = *main_.data().ATR_DTA;
    // Gives up when no line edit could be started; the text is the message for an empty grid.
    if (!startLineEdit(lines, QStringLiteral("No hay Clasificaciones para MODIFICAR")))
        return;
    auto* dialog = new TfrmMan_CATR2(main_);
    dialog->setWindowTitle(QStringLiteral("Clasificaciones - Modificar"));
    showLineDialog(dialog, lines);
}

void TfrmMan_ATR2::cmdRemoverClick() {
    removeLine(*main_.data().ATR_DTA, QStringLiteral("No hay Clasificaciones para REMOVER"));
}

void TfrmMan_ATR2::cmdAnadirEVSClick() {
    data::Dataset& lines = *main_.data().ATR_EVS;
    startNewLine(lines);
    // The starting values are set here so that a new packaging line opens with defined weights
    // instead of empty fields.
    lines.setValue("COD_EVS", 0);
    lines.setValue("PSO_EVS", data::Money());
    lines.setValue("PTA_EVS", data::Money());
    auto* dialog = new TfrmMan_ENATR2(main_);
    dialog->setWindowTitle(QStringLiteral("Envases - Añadir"));
    showLineDialog(dialog, lines);
}

void TfrmMan_ATR2::cmdModificarEVSClick() {
    data::Dataset& lines = *main_.data().ATR_EVS;
    // Same sequence as for classifications, on the packaging lines: without a line in edit there
    // is nothing for the dialog to work on, so none is created.
    if (!startLineEdit(lines, QStringLiteral("No hay Envases para MODIFICAR")))
        return;
    auto* dialog = new TfrmMan_ENATR2(main_);
    dialog->setWindowTitle(QStringLiteral("Envases - Modificar"));
    showLineDialog(dialog, lines);
}

void TfrmMan_ATR2::cmdRemoverEVSClick() {
    removeLine(*main_.data().ATR_EVS, QStringLiteral("No hay Envases para REMOVER"));
}

bool TfrmMan_ATR2::checkDocument() {
    data::Dataset& atr = dataset();
    // Trimming is only for the test: a code of blanks counts as missing, but the field itself
    // keeps its text as typed. The checks stop at the first failure, so the user sees one message
    // at a time, and the query runs only once the fields are filled in.
    const QString code = atr.field("IDN_ATR").asString().trimmed();
    if (code.isEmpty()) {
        ui::error(QStringLiteral("Tiene que especificar un Codigo"), this);
        return false;
    }
    if (atr.field("NOM_ATR").asString().trimmed().isEmpty()) {
        ui::error(QStringLiteral("Tiene que especificar un Nombre"), this);
        return false;
    }
    // A kind that was never chosen reads as 0 or less; valid kinds start at 1.
    if (atr.field("COD_CSA").asInt() <= 0) {
        ui::error(QStringLiteral("Tiene que especificar el Tipo"), this);
        return false;
    }
    // Leaving out the article's own id lets an existing article be saved with its code unchanged:
    // article 12 does not count as a duplicate of itself. Ordering by id makes the name in the
    // message the same on each attempt when several articles share the code.
    data::Command other(
        main_.connection(),
        QStringLiteral("SELECT NOM_ATR FROM DAT_ATR WHERE IDN_ATR = ? AND ID_ATR <> ? "
                       "ORDER BY ID_ATR LIMIT 1"));
    other.bind(atr.field("IDN_ATR").asString()).bind(atr.field("ID_ATR").asInt()).exec();
    // A row here means another article already has the code; its name is in column 0 and goes into
    // the message.
    if (other.next()) {
        ui::error(QStringLiteral("El Codigo: ") + atr.field("IDN_ATR").asString() +
                      QStringLiteral(" pertenece,\n\ral Producto: ") + other.value(0).toString(),
                  this);
        return false;
    }
    return true;
}

void TfrmMan_ATR2::mirrorCopy(int id, data::DatasetState state) {
    // The last argument forces the copy, to match the forced MirrorRemove in the article list. The
    // two should change together, or deleting an article could leave its twin behind.
    MirrorSave(connection(), ArticleMirror, id, state, true);
}

} // namespace tallora::inventory
