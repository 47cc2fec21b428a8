/*
 * Runs the main window of the inventory program: it builds the menus, ties each entry to an
 * InventoryAction and opens the windows behind them. item() records the entries in items_, which
 * applyRights walks to enable or disable them. Most handlers follow one path: return the window if
 * it is still open, check the right, then build and show a new one. Handlers that create a
 * document also start its header row in a dataset of the data module before they construct the
 * form that edits it. Masters, special documents and queries reach their windows through shared
 * helpers.
 */
#include "inventory/INV_MEN.h"

#include "common/Masters.h"
#include "common/ParameterRow.h"
#include "common/ProgramReport.h"
#include "data/Money.h"
#include "inventory/CNS_CATR.h"
#include "inventory/CNS_Query.h"
#include "inventory/DAT_INV.h"
#include "inventory/Exits.h"
#include "inventory/INV_MATR.h"
#include "inventory/INV_MEEPT.h"
#include "inventory/INV_MEEPT2.h"
#include "inventory/INV_MEPT.h"
#include "inventory/INV_MEPT2.h"
#include "inventory/INV_MFPT.h"
#include "inventory/INV_MPMT.h"
#include "inventory/INV_MRSPT2.h"
#include "inventory/INV_MSEPT.h"
#include "inventory/INV_MSEPT2.h"
#include "inventory/INV_MSPT.h"
#include "inventory/INV_MSPT2.h"
#include "inventory/INV_MSPT21.h"
#include "inventory/INV_MSPT22.h"
#include "inventory/INV_PADP.h"
#include "inventory/InventoryMasters.h"
#include "posting/MasterMirror.h"
#include "report/ReportEngine.h"
#include "serial/ScalePort.h"
#include "ui/Dialogs.h"

#include <QMenu>
#include <QMenuBar>

namespace tallora::inventory {

using namespace tallora;
using A = InventoryAction;

TfrmMen_Inv::TfrmMen_Inv() : TfrmMen(ProgramId::Inventario, QStringLiteral("Inventario")) {
    setObjectName(QStringLiteral("frmMen_Inv"));
    menuBar()->setObjectName(QStringLiteral("menInventario"));
    tmrInventario2.setInterval(10000);
    masters_ = std::make_unique<MasterLists>(*this, MirroredMasters());

    Generar1 = menuBar()->addMenu(QStringLiteral("&Generar"));
    // The keys F9 to F12 go to the entries that create stock entries, special entries, exits and
    // special exits, in that order; the other entries of this menu have no shortcut.
    Entradas1 = item(Generar1, A::GenerarEntradas, QStringLiteral("&Entradas"), Qt::Key_F9);
    EntradasVerificacion1 =
        item(Generar1, A::EntradasVerificacion, QStringLiteral("Entradas &Verificacion"));
    EntradasEspeciales1 = item(Generar1, A::GenerarEntradasEspeciales,
                               QStringLiteral("E&ntradas Especiales"), Qt::Key_F10);
    Salidas1 = item(Generar1, A::GenerarSalidas, QStringLiteral("&Salidas"), Qt::Key_F11);
    SalidasPinturas1 =
        item(Generar1, A::GenerarSalidasPinturas, QStringLiteral("&Salidas Pinturas"));
    SalidasEspeciales1 = item(Generar1, A::GenerarSalidasEspeciales,
                              QStringLiteral("Sa&lidas Especiales"), Qt::Key_F12);
    Retornos1 = item(Generar1, A::Retornos, QStringLiteral("&Retornos"));

    Mantenimiento1 = menuBar()->addMenu(QStringLiteral("&Mantenimiento"));
    Parametros1 = item(Mantenimiento1, A::Parametros, QStringLiteral("&Parametros"));
    CatalogodeProductos1 =
        item(Mantenimiento1, A::CatalogoProductos, QStringLiteral("&Catalogo de Productos"));
    Almacenes1 = item(Mantenimiento1, A::Almacenes, QStringLiteral("&Almacenes"));
    Familias1 = item(Mantenimiento1, A::Familias, QStringLiteral("&Familias"));
    Envases1 = item(Mantenimiento1, A::Envases, QStringLiteral("&Envases"));
    Unidades1 = item(Mantenimiento1, A::Unidades, QStringLiteral("&Unidades"));
    Formulas1 = item(Mantenimiento1, A::Formulas, QStringLiteral("&Formulas"));
    Entradas2 = item(Mantenimiento1, A::MantenimientoEntradas, QStringLiteral("&Entradas"));
    EntradasEspeciales2 = item(Mantenimiento1, A::MantenimientoEntradasEspeciales,
                               QStringLiteral("E&ntradas Especiales"));
    Salidas2 = item(Mantenimiento1, A::MantenimientoSalidas, QStringLiteral("&Salidas"));
    SalidasPinturas2 =
        item(Mantenimiento1, A::MantenimientoSalidasPinturas, QStringLiteral("&Salidas Pinturas"));
    SalidasEspeciales2 = item(Mantenimiento1, A::MantenimientoSalidasEspeciales,
                              QStringLiteral("Sa&lidas Especiales"));

    Procesos1 = menuBar()->addMenu(QStringLiteral("&Procesos"));
    ActualizaciondePrecios1 =
        item(Procesos1, A::ActualizacionPrecios, QStringLiteral("&Actualizacion de Precios"));

    Consultas1 = menuBar()->addMenu(QStringLiteral("&Consultas"));
    CatalogodeProductos2 =
        item(Consultas1, A::ConsultaCatalogo, QStringLiteral("Catalogo de &Productos"));
    Existencia1 = item(Consultas1, A::Existencia, QStringLiteral("&Existencia"));
    Entradas3 = item(Consultas1, A::ConsultaEntradas, QStringLiteral("&Entradas"));
    Salidas3 = item(Consultas1, A::ConsultaSalidas, QStringLiteral("&Salidas"));
    SalidasporAjustero1 =
        item(Consultas1, A::SalidasPorAjustero, QStringLiteral("&Salidas por Ajustero"));
    SalidasEspeciales3 =
        item(Consultas1, A::ConsultaSalidasEspeciales, QStringLiteral("&Salidas Especiales"));
    SalidasEspecialesSoloDetalle1 = item(Consultas1, A::ConsultaSalidasEspecialesDetalle,
                                         QStringLiteral("&Salidas Especiales (Solo Detalle)"));
    CostosdeInventario1 =
        item(Consultas1, A::CostosInventario, QStringLiteral("&Costos de Inventario"));
    CostosdeVenta1 = item(Consultas1, A::CostosVenta, QStringLiteral("&Costos de Venta"));
    VentasporPeriodo1 =
        item(Consultas1, A::VentasPorPeriodo, QStringLiteral("&Ventas por Periodo"));
    ReposiciondeInventario1 =
        item(Consultas1, A::ReposicionInventario, QStringLiteral("&Reposicion de Inventario"));
    // These three are hidden rather than left out: applyRights uses the pointers of the two sales
    // queries directly, and walks all three through items_, so the actions must exist.
    CostosdeInventario1->setVisible(false);
    CostosdeVenta1->setVisible(false);
    VentasporPeriodo1->setVisible(false);

    Reportes1 = menuBar()->addMenu(QStringLiteral("&Reportes"));
    CatalogodeProductosLista1 =
        item(Reportes1, A::CatalogoLista, QStringLiteral("&Catalogo de Productos (Lista)"));

    // The triggered signal carries a checked flag that the handlers do not take, and the
    // connection drops the window pointer that most of them return. That pointer serves code that
    // calls a handler directly, where null means that nothing was opened.
    connect(CatalogodeProductos1, &QAction::triggered, this,
            &TfrmMen_Inv::CatalogodeProductos1Click);
    connect(ActualizaciondePrecios1, &QAction::triggered, this,
            &TfrmMen_Inv::ActualizaciondePrecios1Click);
    connect(Unidades1, &QAction::triggered, this, &TfrmMen_Inv::Unidades1Click);
    connect(Almacenes1, &QAction::triggered, this, &TfrmMen_Inv::Almacenes1Click);
    connect(Familias1, &QAction::triggered, this, &TfrmMen_Inv::Familias1Click);
    connect(Envases1, &QAction::triggered, this, &TfrmMen_Inv::Envases1Click);
    connect(CatalogodeProductosLista1, &QAction::triggered, this,
            &TfrmMen_Inv::CatalogodeProductosLista1Click);

    connect(Parametros1, &QAction::triggered, this, &TfrmMen_Inv::Parametros1Click);
    connect(Entradas1, &QAction::triggered, this, &TfrmMen_Inv::Entradas1Click);
    connect(EntradasVerificacion1, &QAction::triggered, this,
            &TfrmMen_Inv::EntradasVerificacion1Click);
    connect(Entradas2, &QAction::triggered, this, &TfrmMen_Inv::Entradas2Click);
    connect(EntradasEspeciales1, &QAction::triggered, this, &TfrmMen_Inv::EntradasEspeciales1Click);
    connect(EntradasEspeciales2, &QAction::triggered, this, &TfrmMen_Inv::EntradasEspeciales2Click);
    connect(SalidasEspeciales1, &QAction::triggered, this, &TfrmMen_Inv::SalidasEspeciales1Click);
    connect(SalidasEspeciales2, &QAction::triggered, this, &TfrmMen_Inv::SalidasEspeciales2Click);
    connect(Formulas1, &QAction::triggered, this, &TfrmMen_Inv::Formulas1Click);
    connect(SalidasPinturas1, &QAction::triggered, this, &TfrmMen_Inv::SalidasPinturas1Click);
    connect(SalidasPinturas2, &QAction::triggered, this, &TfrmMen_Inv::SalidasPinturas2Click);
    connect(Salidas1, &QAction::triggered, this, &TfrmMen_Inv::Salidas1Click);
    connect(Salidas2, &QAction::triggered, this, &TfrmMen_Inv::Salidas2Click);
    connect(Retornos1, &QAction::triggered, this, &TfrmMen_Inv::Retornos1Click);
    connect(CatalogodeProductos2, &QAction::triggered, this,
            &TfrmMen_Inv::CatalogodeProductos2Click);
    connect(Existencia1, &QAction::triggered, this, &TfrmMen_Inv::Existencia1Click);
    connect(Entradas3, &QAction::triggered, this, &TfrmMen_Inv::Entradas3Click);
    connect(Salidas3, &QAction::triggered, this, &TfrmMen_Inv::Salidas3Click);
    connect(SalidasporAjustero1, &QAction::triggered, this, &TfrmMen_Inv::SalidasporAjustero1Click);
    connect(SalidasEspeciales3, &QAction::triggered, this, &TfrmMen_Inv::SalidasEspeciales3Click);
    connect(SalidasEspecialesSoloDetalle1, &QAction::triggered, this,
            &TfrmMen_Inv::SalidasEspecialesSoloDetalle1Click);
    connect(CostosdeInventario1, &QAction::triggered, this, &TfrmMen_Inv::CostosdeInventario1Click);
    connect(ReposiciondeInventario1, &QAction::triggered, this,
            &TfrmMen_Inv::ReposiciondeInventario1Click);

    // Comes after the menus are complete, because applyRights goes through the menu pointers and
    // items_; rights applied earlier would meet menus that do not exist yet.
    FormCreate();
    // The scale's serial layer lives as long as this window.
    serialLayer_ = serial::InitializeSerialLayer();
    // A failure is only reported: the window goes on without the serial layer, and the flag keeps
    // the destructor from releasing it.
    if (!serialLayer_)
        ui::error(QStringLiteral("Unable to initialize DLL!"), this);
}

TfrmMen_Inv::~TfrmMen_Inv() {
    // Pairs one release with one successful initialization; after a failed one there is nothing to
    // give back.
    if (serialLayer_)
        serial::ReleaseSerialLayer();
}

// Adds an entry to a menu and files it under its action, so applyRights and the openers can find
// it again. Each entry needs an action of its own: the three captioned Entradas use
// GenerarEntradas, MantenimientoEntradas and ConsultaEntradas, which also lets their rights
// differ.
QAction* TfrmMen_Inv::item(QMenu* menu, InventoryAction action, const QString& caption,
                           const QKeySequence& shortcut) {
    QAction* a = menu->addAction(caption);
    if (!shortcut.isEmpty())
        a->setShortcut(shortcut);
    items_.insert(action, a);
    return a;
}

// The cast is not checked at run time, and the pointer is dereferenced at once: the data module
// must already exist and must be a TInv_Dat before any handler or report asks for a dataset.
TInv_Dat& TfrmMen_Inv::data() const {
    return static_cast<TInv_Dat&>(*dataModule());
}

// Applies two levels of rights. Each top menu depends on a column of its own, and each entry
// inside it on MayDo for its action, so an entry may be enabled while the menu that holds it is
// not.
void TfrmMen_Inv::applyRights(const UserRights& user) {
    Generar1->menuAction()->setEnabled(user.right(QStringLiteral("INGR_EST")));
    Mantenimiento1->menuAction()->setEnabled(user.right(QStringLiteral("INMT_EST")));
    Procesos1->menuAction()->setEnabled(user.right(QStringLiteral("INPR_EST")));
    Consultas1->menuAction()->setEnabled(user.right(QStringLiteral("INCN_EST")));
    Reportes1->menuAction()->setEnabled(user.right(QStringLiteral("INRT_EST")));
    // This loop sets every entry, the hidden ones included, so it has to run before the two sales
    // queries are disabled below; after them it could enable those entries again.
    for (auto it = items_.cbegin(); it != items_.cend(); ++it)
        it.value()->setEnabled(MayDo(user, it.key()));
    // The sales queries are kept out of the menu.
    CostosdeVenta1->setEnabled(false);
    VentasporPeriodo1->setEnabled(false);
}

// Supplies the inventory rights table to the base check, so callers name only the action. The free
// templates further down call it from outside the class, so it has to stay accessible to them.
bool TfrmMen_Inv::mayDo(InventoryAction action) const {
    return TfrmMen::mayDo(InventoryRights(), action);
}

// Prints from the data module's own DAT_ATR dataset, where entryReport opens queries of its own.
// The report receives a bare pointer, so the dataset must stay alive for as long as the engine is
// in use.
std::unique_ptr<report::ReportEngine> TfrmMen_Inv::articleListReport() const {
    return ProgramReport(Wdir, QStringLiteral("rptLATR"),
                         {{QStringLiteral("DAT_ATR"), data().DAT_ATR.get()}});
}

void TfrmMen_Inv::CatalogodeProductosLista1Click() {
    if (!mayDo(A::CatalogoLista))
        return;
    // The engine is a temporary that is destroyed when this statement ends, so it lives just for
    // the preview call.
    articleListReport()->preview(this);
}

// The shared opener of the four master lists, whose handlers differ only in table description,
// dataset and action. The right is passed as a function rather than as a result, so it is
// evaluated when masters_ asks, with the rights in force at that moment.
MasterList* TfrmMen_Inv::openMaster(const MasterTable& master, data::Dataset& dataset,
                                    InventoryAction action) {
    return masters_->open(
        master, dataset, [this, action] { return mayDo(action); }, itemOf(action));
}

MasterList* TfrmMen_Inv::Unidades1Click() {
    return openMaster(Units, *data().DAT_UND, A::Unidades);
}

MasterList* TfrmMen_Inv::Almacenes1Click() {
    return openMaster(Warehouses, *data().DAT_ALM, A::Almacenes);
}

MasterList* TfrmMen_Inv::Familias1Click() {
    return openMaster(Families, *data().DAT_FAM, A::Familias);
}

MasterList* TfrmMen_Inv::Envases1Click() {
    return openMaster(Packagings, *data().DAT_EVS, A::Envases);
}

TfrmMan_ATR* TfrmMen_Inv::CatalogodeProductos1Click() {
    // An open window is returned before the right is checked, so a second click gives the same
    // window instead of building another.
    if (articles_)
        return articles_;
    if (!mayDo(A::CatalogoProductos))
        return nullptr;
    articles_ = new TfrmMan_ATR(*this);
    // The window receives the check itself, so it can ask again after opening. The function
    // captures this main window, which therefore has to outlive it.
    articles_->requireRights([this] { return mayDo(A::CatalogoProductos); });
    articles_->setOpenedBy(CatalogodeProductos1);
    showChild(articles_);
    return articles_;
}

TfrmPrc_ADP* TfrmMen_Inv::ActualizaciondePrecios1Click() {
    if (prices_)
        return prices_;
    if (!mayDo(A::ActualizacionPrecios))
        return nullptr;
    prices_ = new TfrmPrc_ADP(*this);
    prices_->setOpenedBy(ActualizaciondePrecios1);
    showChild(prices_);
    return prices_;
}

scale::TfrmMan_PMT* TfrmMen_Inv::Parametros1Click() {
    if (scaleSettings_)
        return scaleSettings_;
    if (!mayDo(A::Parametros))
        return nullptr;
    scaleSettings_ = new scale::TfrmMan_PMT(*this);
    scaleSettings_->setOpenedBy(Parametros1);
    showChild(scaleSettings_);
    return scaleSettings_;
}

// Starts a new stock entry: the header row is appended and filled with its starting values first,
// and the form is built afterwards over that row.
TfrmMan_EPT2* TfrmMen_Inv::Entradas1Click() {
    if (entry_)
        return entry_;
    if (!mayDo(A::GenerarEntradas))
        return nullptr;
    data::Dataset& ept = *data().DAT_EPT;
    // The dataset is shared through the data module. While one of its rows is still in insert or
    // edit state, the click opens nothing and shows no message, because append would move the
    // dataset off that row.
    if (ept.isEditing())
        return nullptr;
    // Read before the append, so a failure while reading the parameters leaves no half-filled row
    // behind.
    const ParameterRow pmt(connection());
    ept.append();
    // References start at 0 rather than null. For COD_CGC this matters in the account lines:
    // TfrmMan_CEPT2 reads 0 as an entry without a class and then takes the class of the first
    // classed account.
    for (const char* column :
         {"IDC_DOC", "COD_DRO", "COD_CGC", "COD_PVD", "NFAC_EPT", "COD_CND", "COD_CLF", "COD_ORG",
          "COD_TPG", "DOC_TPG", "COD_CTC", "COD_MND", "COD_TIMP", "COD_EDM"})
        ept.setValue(QString::fromLatin1(column), 0);
    for (const char* column : {"STOT_EPT", "IMP_EPT", "IMP2_EPT", "TOT_EPT", "TINV_EPT"})
        ept.setValue(QString::fromLatin1(column), data::Money());
    ept.setValue(QStringLiteral("FCH_EPT"), QDate::currentDate());
    // Both rates are copied into the row, so a later change of the parameters does not by itself
    // alter this entry.
    ept.setValue(QStringLiteral("TDC_EPT"), pmt.rate());
    ept.setValue(QStringLiteral("TDC2_EPT"), pmt.rate2());
    ept.setValue(QStringLiteral("EST_EPT"), QStringLiteral("PR"));
    entry_ = new TfrmMan_EPT2(*this);
    entry_->setWindowTitle(QStringLiteral("Entradas - Creacion"));
    // The pages depend on the group of the active user, so they are chosen before the window is
    // shown.
    entry_->showPagesFor(USG_Act);
    entry_->requireRights([this] { return mayDo(A::GenerarEntradas); });
    entry_->setOpenedBy(Entradas1);
    showChild(entry_);
    return entry_;
}

TfrmGen_EPT* TfrmMen_Inv::EntradasVerificacion1Click() {
    if (verification_)
        return verification_;
    if (!mayDo(A::EntradasVerificacion))
        return nullptr;
    // A second condition after the right, and the only one of the two that explains itself with a
    // message. The limit is inclusive: if LastInvoiceGroup were 3, group 3 would open the window
    // and group 4 would be refused.
    if (USG_Act > TfrmMan_EPT2::LastInvoiceGroup) {
        ui::error(QStringLiteral("No tiene los privilegios necesarios para realizar esta accion"),
                  this);
        return nullptr;
    }
    verification_ = new TfrmGen_EPT(*this);
    verification_->requireRights([this] { return mayDo(A::EntradasVerificacion); });
    verification_->setOpenedBy(EntradasVerificacion1);
    showChild(verification_);
    return verification_;
}

TfrmMan_EPT* TfrmMen_Inv::Entradas2Click() {
    if (entries_)
        return entries_;
    if (!mayDo(A::MantenimientoEntradas))
        return nullptr;
    entries_ = new TfrmMan_EPT(*this);
    entries_->requireRights([this] { return mayDo(A::MantenimientoEntradas); });
    entries_->setOpenedBy(Entradas2);
    showChild(entries_);
    return entries_;
}

namespace {

// A "&Generar" item of a special document: the new row, then its form.
template <class Form>
Form* OpenNewSpecial(TfrmMen_Inv& main, QPointer<Form>& open, data::Dataset& header,
                     const SpecialKind& kind, QAction* item) {
    // A QPointer becomes null when its window is destroyed, so a window that is gone does not
    // block the next click, which builds a new one.
    if (open)
        return open;
    // The order matters: StartSpecialDocument is reached only with the right to create, so a
    // refused user leaves the header dataset untouched. When it returns false no form is built,
    // since there would be no new row to edit.
    if (!main.mayDo(kind.create) || !StartSpecialDocument(header, kind))
        return nullptr;
    open = new Form(main);
    // The caption is made from the plural name, so SpecialEntries gives "Entradas Especiales -
    // Creacion".
    open->setWindowTitle(kind.plural + QStringLiteral(" - Creacion"));
    // The action is copied into the function because the window keeps it after this call returns;
    // the main window is held by reference and has to outlive the form.
    open->requireRights([&main, action = kind.create] { return main.mayDo(action); });
    open->setOpenedBy(item);
    main.showChild(open);
    return open;
}

// A "&Mantenimiento" item of a special document: its list, opened once.
template <class List>
List* OpenSpecialList(TfrmMen_Inv& main, QPointer<List>& open, const SpecialKind& kind,
                      QAction* item) {
    if (open)
        return open;
    // The list asks for the maintain right, not the create right, so a user may hold one without
    // the other.
    if (!main.mayDo(kind.maintain))
        return nullptr;
    open = new List(main);
    open->requireRights([&main, action = kind.maintain] { return main.mayDo(action); });
    open->setOpenedBy(item);
    main.showChild(open);
    return open;
}

} // namespace

// The form and the list are held in separate pointers, so one being open does not stop the other,
// although both work on DAT_EEPT.
TfrmMan_EEPT2* TfrmMen_Inv::EntradasEspeciales1Click() {
    return OpenNewSpecial(*this, specialEntry_, *data().DAT_EEPT, SpecialEntries,
                          EntradasEspeciales1);
}

TfrmMan_EEPT* TfrmMen_Inv::EntradasEspeciales2Click() {
    return OpenSpecialList(*this, specialEntries_, SpecialEntries, EntradasEspeciales2);
}

TfrmMan_SEPT2* TfrmMen_Inv::SalidasEspeciales1Click() {
    return OpenNewSpecial(*this, specialExit_, *data().DAT_SEPT, SpecialExits, SalidasEspeciales1);
}

TfrmMan_SEPT* TfrmMen_Inv::SalidasEspeciales2Click() {
    return OpenSpecialList(*this, specialExits_, SpecialExits, SalidasEspeciales2);
}

TfrmMan_FPT* TfrmMen_Inv::Formulas1Click() {
    if (formulas_)
        return formulas_;
    if (!mayDo(A::Formulas))
        return nullptr;
    formulas_ = new TfrmMan_FPT(*this);
    formulas_->requireRights([this] { return mayDo(A::Formulas); });
    formulas_->setOpenedBy(Formulas1);
    showChild(formulas_);
    return formulas_;
}

TfrmMan_SPT2* TfrmMen_Inv::Salidas1Click() {
    if (exit_)
        return exit_;
    if (!mayDo(A::GenerarSalidas))
        return nullptr;
    data::Dataset& spt = *data().DAT_SPT;
    // As with DAT_EPT, a row still being edited stops the click before anything is appended.
    if (spt.isEditing())
        return nullptr;
    spt.append();
    for (const char* column : {"IDC_DOC", "COD_DRO", "COD_ORD", "COD_EDM"})
        spt.setValue(QString::fromLatin1(column), 0);
    // The kind marks this row as a materials exit; SalidasPinturas1Click fills the same columns
    // but stores the Paint kind.
    spt.setValue(QStringLiteral("COD_TIP"), static_cast<int>(ExitKind::Materials));
    spt.setValue(QStringLiteral("FCH_SPT"), QDate::currentDate());
    spt.setValue(QStringLiteral("TOT_SPT"), data::Money());
    spt.setValue(QStringLiteral("NOT_SPT"), QString());
    exit_ = new TfrmMan_SPT2(*this);
    exit_->setWindowTitle(QStringLiteral("Salidas - Creacion"));
    exit_->requireRights([this] { return mayDo(A::GenerarSalidas); });
    exit_->setOpenedBy(Salidas1);
    showChild(exit_);
    return exit_;
}

TfrmMan_SPT* TfrmMen_Inv::Salidas2Click() {
    if (exits_)
        return exits_;
    if (!mayDo(A::MantenimientoSalidas))
        return nullptr;
    exits_ = new TfrmMan_SPT(*this);
    exits_->requireRights([this] { return mayDo(A::MantenimientoSalidas); });
    exits_->setOpenedBy(Salidas2);
    showChild(exits_);
    return exits_;
}

TfrmMan_RSPT2* TfrmMen_Inv::Retornos1Click() {
    if (returns_)
        return returns_;
    if (!mayDo(A::Retornos))
        return nullptr;
    // No header row is started here, unlike the handlers that create entries and exits; the window
    // is built directly.
    returns_ = new TfrmMan_RSPT2(*this);
    returns_->setOpenedBy(Retornos1);
    showChild(returns_);
    return returns_;
}

TfrmMan_SPT22* TfrmMen_Inv::SalidasPinturas1Click() {
    if (paintExit_)
        return paintExit_;
    if (!mayDo(A::GenerarSalidasPinturas))
        return nullptr;
    // Paint exits use DAT_SPT2 and not DAT_SPT, so a materials exit being typed does not block a
    // new paint exit, nor the reverse.
    data::Dataset& spt = *data().DAT_SPT2;
    if (spt.isEditing())
        return nullptr;
    spt.append();
    for (const char* column : {"IDC_DOC", "COD_DRO", "COD_ORD", "COD_EDM"})
        spt.setValue(QString::fromLatin1(column), 0);
    spt.setValue(QStringLiteral("FCH_SPT"), QDate::currentDate());
    spt.setValue(QStringLiteral("COD_TIP"), static_cast<int>(ExitKind::Paint));
    spt.setValue(QStringLiteral("TOT_SPT"), data::Money());
    spt.setValue(QStringLiteral("NOT_SPT"), QString());
    // This form is handed its dataset explicitly, so it edits the row just appended to the one
    // chosen above.
    paintExit_ = new TfrmMan_SPT22(*this, spt);
    paintExit_->setWindowTitle(QStringLiteral("Salidas - Creacion"));
    paintExit_->requireRights([this] { return mayDo(A::GenerarSalidasPinturas); });
    paintExit_->setOpenedBy(SalidasPinturas1);
    showChild(paintExit_);
    return paintExit_;
}

TfrmMan_SPT21* TfrmMen_Inv::SalidasPinturas2Click() {
    if (paintExits_)
        return paintExits_;
    if (!mayDo(A::MantenimientoSalidasPinturas))
        return nullptr;
    paintExits_ = new TfrmMan_SPT21(*this);
    paintExits_->requireRights([this] { return mayDo(A::MantenimientoSalidasPinturas); });
    paintExits_->setOpenedBy(SalidasPinturas2);
    showChild(paintExits_);
    return paintExits_;
}

// Opens a query window, at most one per action. The windows are stored under their base type, so
// the cast back is right only while each action is always used with the same Window type; the
// handlers below keep to that by giving each type an action of its own.
template <class Window> Window* TfrmMen_Inv::openQuery(InventoryAction action, bool hiddenItem) {
    // The first use of an action creates an empty slot here, which reads as no open window. The
    // slot is filled only after the window is built, so a refused right leaves it empty.
    QPointer<ui::ChildWindow>& open = queries_[action];
    if (open)
        return static_cast<Window*>(open.data());
    if (!mayDo(action))
        return nullptr;
    auto* window = new Window(*this);
    // A hidden item stays disabled: closing the window gives it nothing back.
    if (!hiddenItem)
        window->setOpenedBy(itemOf(action));
    open = window;
    showChild(window);
    return window;
}

TfrmCon_ATR* TfrmMen_Inv::CatalogodeProductos2Click() {
    return openQuery<TfrmCon_ATR>(A::ConsultaCatalogo);
}
TfrmCon_EATR* TfrmMen_Inv::Existencia1Click() {
    return openQuery<TfrmCon_EATR>(A::Existencia);
}
TfrmCon_EPT* TfrmMen_Inv::Entradas3Click() {
    return openQuery<TfrmCon_EPT>(A::ConsultaEntradas);
}
TfrmCon_SPT* TfrmMen_Inv::Salidas3Click() {
    return openQuery<TfrmCon_SPT>(A::ConsultaSalidas);
}
TfrmCon_SATR* TfrmMen_Inv::SalidasporAjustero1Click() {
    return openQuery<TfrmCon_SATR>(A::SalidasPorAjustero);
}
TfrmCon_SEPT* TfrmMen_Inv::SalidasEspeciales3Click() {
    return openQuery<TfrmCon_SEPT>(A::ConsultaSalidasEspeciales);
}
TfrmCon_SEATR* TfrmMen_Inv::SalidasEspecialesSoloDetalle1Click() {
    return openQuery<TfrmCon_SEATR>(A::ConsultaSalidasEspecialesDetalle);
}
// The flag tells openQuery that the menu entry is hidden, so the window is not tied to it.
TfrmCon_CDI* TfrmMen_Inv::CostosdeInventario1Click() {
    return openQuery<TfrmCon_CDI>(A::CostosInventario, true);
}
TfrmCon_CDV* TfrmMen_Inv::CostosdeVenta1Click() {
    return openQuery<TfrmCon_CDV>(A::CostosVenta, true);
}
TfrmCon_VPP* TfrmMen_Inv::VentasporPeriodo1Click() {
    return openQuery<TfrmCon_VPP>(A::VentasPorPeriodo, true);
}
TfrmCon_RART* TfrmMen_Inv::ReposiciondeInventario1Click() {
    return openQuery<TfrmCon_RART>(A::ReposicionInventario);
}

// Builds the printed form of one stock entry. The two datasets are members because the engine
// returned to the caller reads them through bare pointers after this method ends. They are created
// on the first call and reused, so a second call reopens them for another entry and changes what
// an earlier engine would read; use one engine at a time, while this window lives.
std::unique_ptr<report::ReportEngine> TfrmMen_Inv::entryReport(int id) {
    if (!rptEPT_) {
        rptEPT_ = std::make_unique<data::Dataset>(connection());
        rptEPT_DTA_ = std::make_unique<data::Dataset>(connection());
    }
    // The same id selects the header by ID_EPT and the lines by COD_EPT: for id 57, the header
    // with key 57 and the lines that point to it. An id without an entry gives an empty header
    // dataset.
    rptEPT_->openQuery(EntryReportHeader + QStringLiteral(" WHERE DAT_EPT.ID_EPT = ?"),
                       {.params = {id}});
    rptEPT_DTA_->openQuery(EntryReportLines + QStringLiteral(" WHERE EPT_DTA.COD_EPT = ?"),
                           {.params = {id}});
    return ProgramReport(Wdir, QStringLiteral("rptEPT"),
                         {{QStringLiteral("DAT_EPT"), rptEPT_.get()},
                          {QStringLiteral("EPT_DTA"), rptEPT_DTA_.get()}});
}

} // namespace tallora::inventory
