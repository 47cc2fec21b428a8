/*
 * Lists articles with their kind, family and unit names, and starts the work of adding, editing,
 * deleting and searching them. Two datasets are involved: the list's own read query, rebuilt by
 * Buscar from the filter controls, and the shared DAT_ATR dataset, whose current row the edit form
 * works on. Adding or editing first puts DAT_ATR into an editing state and then opens the form;
 * when the form closes, the list is queried again.
 */
#include "inventory/INV_MATR.h"

#include "common/DocumentDelete.h"
#include "common/NamedMasters.h"
#include "common/SearchPattern.h"
#include "inventory/DAT_INV.h"
#include "inventory/INV_BATR.h"
#include "inventory/INV_MATR2.h"
#include "posting/InterDatCom.h"
#include "ui/Dialogs.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace tallora::inventory {

using namespace tallora;

namespace {

// Left joins keep an article in the list when its kind, family or unit is not set or no longer
// exists. The aliases are the names the grid columns use. The text stops before WHERE and ORDER BY
// because Buscar appends both.
const QString ListQuery = QStringLiteral(
    "SELECT DAT_ATR.ID_ATR, DAT_ATR.IDN_ATR, DAT_ATR.NOM_ATR, ATR_CSA.DSC_CSA AS CSA_ATR, "
    "DAT_FAM.NOM_FAM AS FAM_ATR, DAT_UND.NOM_UND AS UND2_ATR, DAT_ATR.PRU_ATR, DAT_ATR.PRU2_ATR "
    "FROM DAT_ATR LEFT JOIN ATR_CSA ON ATR_CSA.ID_CSA = DAT_ATR.COD_CSA LEFT JOIN DAT_FAM ON "
    "DAT_FAM.ID_FAM = DAT_ATR.COD_FAM LEFT JOIN DAT_UND ON DAT_UND.ID_UND = DAT_ATR.COD_UND2");

} // namespace

TfrmMan_ATR::TfrmMan_ATR(InventoryContext main, QWidget* parent)
    : ListWindow(QStringLiteral("Mantenimiento - Catalogo de Productos"), main.connection(),
                 parent),
      main_(main) {
    setObjectName(QStringLiteral("frmMan_ATR"));
    cbxClasificacion = new QComboBox;
    cbxClasificacion->setObjectName(QStringLiteral("cbxClasificacion"));
    // The order matters: Buscar uses the position as the COD_CSA value, so "Material" at position
    // 3 filters on kind 3. An entry inserted in the middle would shift the kinds after it.
    cbxClasificacion->addItems({QStringLiteral("Todos"), QStringLiteral("Bien"),
                                QStringLiteral("Servicio"), QStringLiteral("Material"),
                                QStringLiteral("Pinturas")});
    cbxBuscarPor = new QComboBox;
    cbxBuscarPor->setObjectName(QStringLiteral("cbxBuscarPor"));
    // These positions are the case numbers of the switch in Buscar.
    cbxBuscarPor->addItems({QStringLiteral("Ninguno"), QStringLiteral("ID. Producto"),
                            QStringLiteral("Cod. Producto"), QStringLiteral("Nombre")});
    txtBuscar = new QLineEdit;
    txtBuscar->setObjectName(QStringLiteral("txtBuscar"));
    auto* criteria = new QHBoxLayout;
    criteria->addWidget(new QLabel(QStringLiteral("Clasificacion Productos:")));
    criteria->addWidget(cbxClasificacion);
    criteria->addSpacing(12);
    criteria->addWidget(new QLabel(QStringLiteral("Buscar por")));
    criteria->addWidget(cbxBuscarPor);
    criteria->addWidget(txtBuscar, 1);
    // Index 0 puts the filter row above what the base window has already laid out.
    if (auto* rows = qobject_cast<QVBoxLayout*>(body()->layout()))
        rows->insertLayout(0, criteria);

    // Runs once the three filter controls exist, since it reads them, and before the grid is given
    // the dataset, so that the columns are there to show. The filter signals are connected further
    // down, so setting up the controls does not trigger queries.
    Buscar();
    grdDatos->setDataset(dataset(),
                         {{"ID_ATR", "ID#", 50},
                          {"IDN_ATR", "Codigo", 110},
                          {"NOM_ATR", "Nombre", 230},
                          {"CSA_ATR", "Tipo", 70},
                          {"FAM_ATR", "Familia", 140},
                          {"UND2_ATR", "Und. de Salida", 100},
                          {"PRU_ATR", "Precio Unitario", 100, data::DisplayFormat::Money},
                          {"PRU2_ATR", "Precio Unitario 2", 100, data::DisplayFormat::Money}});
    setClientSize(940, 440);
    cmdAgregar = addButton(QStringLiteral("&Agregar"), [this] { cmdAgregarClick(); });
    cmdEditar = addButton(QStringLiteral("&Editar"), [this] { cmdEditarClick(); });
    cmdEliminar = addButton(QStringLiteral("E&liminar"), [this] { cmdEliminarClick(); });
    addPopupItem(QStringLiteral("Buscar"), [this] { BuscarClick(); });
    connect(grdDatos, &QAbstractItemView::doubleClicked, this, [this] { cmdEditarClick(); });
    connect(cbxClasificacion, &QComboBox::currentIndexChanged, this, [this] { Buscar(); });
    connect(cbxBuscarPor, &QComboBox::currentIndexChanged, this, [this] { Buscar(); });
    connect(txtBuscar, &QLineEdit::textChanged, this, [this] { Buscar(); });
}

void TfrmMan_ATR::Buscar() {
    QStringList conditions;
    QVariantList params;
    if (const int kind = cbxClasificacion->currentIndex(); kind > 0) {
        conditions << QStringLiteral("DAT_ATR.COD_CSA = ?");
        params << kind;
    }
    const QString text = txtBuscar->text();
    switch (cbxBuscarPor->currentIndex()) {
    case 1: {
        bool ok = false;
        // An empty box fails the conversion too, so choosing "ID. Producto" before typing anything
        // empties the list.
        const int id = text.trimmed().toInt(&ok);
        conditions << QStringLiteral("DAT_ATR.ID_ATR = ?");
        params << (ok ? id : 0); // a text that is no number finds nothing
        break;
    }
    case 2:
        conditions << QStringLiteral("DAT_ATR.IDN_ATR LIKE ? ESCAPE '!'");
        params << ContainsPattern(text);
        break;
    case 3:
        conditions << QStringLiteral("DAT_ATR.NOM_ATR LIKE ? ESCAPE '!'");
        params << ContainsPattern(text);
        break;
    default:
        break;
    }
    // Kind 3 with a search by name gives "WHERE DAT_ATR.COD_CSA = ? AND DAT_ATR.NOM_ATR LIKE ?
    // ESCAPE '!'", with 3 and the pattern bound in that order.
    QString sql = ListQuery;
    if (!conditions.isEmpty())
        sql += QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
    sql += QStringLiteral(" ORDER BY DAT_ATR.NOM_ATR, DAT_ATR.ID_ATR");
    // The id under the cursor has to be read before the query is replaced, so that the same
    // article can be found again afterwards. On the first run nothing is open yet and there is no
    // id to return to.
    const QVariant current =
        dataset().isOpen() && !dataset().isEmpty() ? dataset().field("ID_ATR").value() : QVariant();
    dataset().openQuery(sql, {.params = params});
    if (current.isValid())
        dataset().locate("ID_ATR", current);
}

TfrmMan_ATR2* TfrmMan_ATR::cmdAgregarClick() {
    data::Dataset& atr = *main_.data().DAT_ATR;
    // The edit form works directly on the current row of DAT_ATR, so only one edit can be under
    // way at a time, and the dataset's editing state serves as the lock. Without this check an
    // append would disturb the row another form is holding.
    if (atr.isEditing()) {
        ui::error(QStringLiteral("No puede Abrir esta ventana ya que esta previamente abierta"),
                  this);
        return nullptr;
    }
    // The row and its defaults must be in place before the form is created, because the form's
    // constructor binds to DAT_ATR and reads from its current row. Kind 1 is "Bien" in the filter
    // above, so a new article passes the form's check on the kind unless the user clears it.
    atr.append();
    atr.setValue("IDC_DOC", 0);
    atr.setValue("COD_CSA", 1);
    atr.setValue("EST_ATR", 1);
    auto* editor = new TfrmMan_ATR2(main_);
    openEditor(editor, QStringLiteral("Catalogo de Productos - Creacion"));
    // Whatever way the form was closed, the list is read again, since its query is separate from
    // DAT_ATR and would not show the change by itself.
    connect(editor, &tallora::ui::ChildWindow::closed, this, [this] { Buscar(); });
    return editor;
}

TfrmMan_ATR2* TfrmMan_ATR::cmdEditarClick() {
    if (dataset().isEmpty()) {
        ui::info(QStringLiteral("No hay Productos para EDITAR"), this);
        return nullptr;
    }
    data::Dataset& atr = *main_.data().DAT_ATR;
    if (atr.isEditing()) {
        ui::error(QStringLiteral("No puede Abrir esta ventana ya que esta previamente abierta"),
                  this);
        return nullptr;
    }
    // The list and DAT_ATR are read at different times, so DAT_ATR is refreshed before the article
    // is looked up in it. If the article is gone by then, no form opens and nothing is put into
    // edit.
    atr.requery();
    if (!atr.locate("ID_ATR", dataset().field("ID_ATR").value()))
        return nullptr;
    atr.edit();
    auto* editor = new TfrmMan_ATR2(main_);
    openEditor(editor, QStringLiteral("Catalogo de Productos - Edicion"));
    connect(editor, &tallora::ui::ChildWindow::closed, this, [this] { Buscar(); });
    return editor;
}

void TfrmMan_ATR::cmdEliminarClick() {
    const bool empty = dataset().isEmpty();
    // An empty list has no row to read, so the id falls back to 0 and the question below to an
    // empty text; the refusal then reports that there is nothing to delete.
    const int id = empty ? 0 : dataset().field("ID_ATR").asInt();
    // Every document line and stock row that names the article keeps it.
    const bool deleted = DeleteCurrentDocument(
        *this,
        {.refusals = {{[&] { return empty; }, QStringLiteral("No hay Productos para ELIMINAR"),
                       DocumentDelete::Shown::AsInformation}},
         .master = DocumentDelete::Master{"DAT_ATR", "ID_ATR", id,
                                          [id](data::Connection& db) {
                                              return ReferenceTo(db, ArticleMaster(), id);
                                          }},
         .question = empty ? QString()
                           : QStringLiteral("Esta seguro que quiere eleminar este Producto?\r\n") +
                                 dataset().field("NOM_ATR").asString(),
         // The article goes with its classifications, packagings and twin.
         .removals =
             [id](data::Connection& db) {
                 // Rows that point to the article through COD_ATR go before the article itself, so
                 // that no step leaves them without an owner. A new table of article lines needs
                 // its own DELETE here and an entry in ArticleMirror.
                 MirrorRemove(db, ArticleMirror, id, true);
                 db.exec(QStringLiteral("DELETE FROM ATR_DTA WHERE COD_ATR = ?"), {id});
                 db.exec(QStringLiteral("DELETE FROM ATR_EVS WHERE COD_ATR = ?"), {id});
                 db.exec(QStringLiteral("DELETE FROM DAT_ATR WHERE ID_ATR = ?"), {id});
             },
         .removalsDeleteRow = true});
    if (!deleted)
        return;
    // Both datasets still hold the deleted row: DAT_ATR is refreshed for the other windows that
    // use it, the list for this one.
    main_.data().DAT_ATR->requery();
    Buscar();
}

void TfrmMan_ATR::BuscarClick() {
    openChild(new TfrmBus_ATR(main_, this));
}

} // namespace tallora::inventory
