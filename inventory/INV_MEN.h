#pragma once
// TfrmMen_Inv: the inventory program's main window ("Inventario"): its menu
// tree, the rights that govern each item (InventoryRights.h), the windows each
// item opens, and the report helper the inventory windows print through.

#include "common/MainForm.h"
#include "inventory/InventoryRights.h"

#include <QList>
#include <QPair>
#include <QPointer>
#include <memory>

class MasterList;
class MasterLists;
struct MasterTable;
class QMenu;
class QAction;
namespace tallora::data {
class Dataset;
}
namespace tallora::report {
class ReportEngine;
}
namespace tallora::ui {
class ChildWindow;
}

namespace tallora::inventory {

class TInv_Dat;
class TfrmMan_ATR;
class TfrmPrc_ADP;
class TfrmMan_EPT;
class TfrmMan_EPT2;
class TfrmGen_EPT;
class TfrmMan_SEPT;
class TfrmMan_SEPT2;
class TfrmMan_EEPT;
class TfrmMan_EEPT2;
class TfrmMan_FPT;
class TfrmMan_SPT21;
class TfrmMan_SPT22;
class TfrmMan_SPT;
class TfrmMan_SPT2;
class TfrmMan_RSPT2;
class TfrmCon_ATR;
class TfrmCon_EATR;
class TfrmCon_EPT;
class TfrmCon_SPT;
class TfrmCon_SATR;
class TfrmCon_SEPT;
class TfrmCon_SEATR;
class TfrmCon_CDI;
class TfrmCon_CDV;
class TfrmCon_VPP;
class TfrmCon_RART;
namespace scale {
class TfrmMan_PMT;
}

class TfrmMen_Inv : public TfrmMen {
    Q_OBJECT
public:
    TfrmMen_Inv();
    ~TfrmMen_Inv() override;

    TInv_Dat& data() const;

    // 1 while the paint-exit list is open.
    int MOD_SPT = 0;
    // The change-flag poll: inventory polls nothing, so it is never started.
    QTimer tmrInventario2;

    QMenu *Generar1, *Mantenimiento1, *Procesos1, *Consultas1, *Reportes1;
    // "&Generar"
    QAction *Entradas1, *EntradasVerificacion1, *EntradasEspeciales1, *Salidas1, *SalidasPinturas1,
        *SalidasEspeciales1, *Retornos1;
    // "&Mantenimiento"
    QAction *Parametros1, *CatalogodeProductos1, *Almacenes1, *Familias1, *Envases1, *Unidades1,
        *Formulas1, *Entradas2, *EntradasEspeciales2, *Salidas2, *SalidasPinturas2,
        *SalidasEspeciales2;
    // "&Procesos"
    QAction* ActualizaciondePrecios1;
    // "&Consultas"
    QAction *CatalogodeProductos2, *Existencia1, *Entradas3, *Salidas3, *SalidasporAjustero1,
        *SalidasEspeciales3, *SalidasEspecialesSoloDetalle1, *CostosdeInventario1, *CostosdeVenta1,
        *VentasporPeriodo1, *ReposiciondeInventario1;
    // "&Reportes"
    QAction* CatalogodeProductosLista1;

    // The menu item of each action, for the rights.
    QAction* itemOf(InventoryAction action) const { return items_.value(action); }
    // Whether the session's user may run `action`, read again from DAT_USR.
    using TfrmMen::mayDo;
    bool mayDo(InventoryAction action) const;

    void CatalogodeProductosLista1Click();
    // The article list, opened once; null when the user may not.
    TfrmMan_ATR* CatalogodeProductos1Click();
    // The price update, opened once with its boxes at "0.00".
    TfrmPrc_ADP* ActualizaciondePrecios1Click();
    // The scale settings, opened once.
    scale::TfrmMan_PMT* Parametros1Click();
    // A new stock entry ("Entradas - Creacion"); null when the user may not
    // or one is open.
    TfrmMan_EPT2* Entradas1Click();
    // The verification list, refused above group 3.
    TfrmGen_EPT* EntradasVerificacion1Click();
    // The entries' maintenance list, opened once.
    TfrmMan_EPT* Entradas2Click();
    // A new special entry or exit ("... - Creacion"), and their lists, each
    // opened once; null when the user may not or one is being edited.
    TfrmMan_EEPT2* EntradasEspeciales1Click();
    TfrmMan_EEPT* EntradasEspeciales2Click();
    TfrmMan_SEPT2* SalidasEspeciales1Click();
    TfrmMan_SEPT* SalidasEspeciales2Click();
    // The paint formulas, opened once.
    TfrmMan_FPT* Formulas1Click();
    // A new paint exit ("Salidas - Creacion"); null when the user may not or one is open.
    TfrmMan_SPT22* SalidasPinturas1Click();
    // The paint exits' list, opened once.
    TfrmMan_SPT21* SalidasPinturas2Click();
    // "&Consultas": each query window opened once; null when the user may
    // not. The sales queries (CostosdeVenta1, VentasporPeriodo1) stay hidden
    // and disabled in the menu.
    TfrmCon_ATR* CatalogodeProductos2Click();
    TfrmCon_EATR* Existencia1Click();
    TfrmCon_EPT* Entradas3Click();
    TfrmCon_SPT* Salidas3Click();
    TfrmCon_SATR* SalidasporAjustero1Click();
    TfrmCon_SEPT* SalidasEspeciales3Click();
    TfrmCon_SEATR* SalidasEspecialesSoloDetalle1Click();
    TfrmCon_CDI* CostosdeInventario1Click();
    TfrmCon_CDV* CostosdeVenta1Click();
    TfrmCon_VPP* VentasporPeriodo1Click();
    TfrmCon_RART* ReposiciondeInventario1Click();
    // rptEPT on stock entry `id` and its lines.
    std::unique_ptr<tallora::report::ReportEngine> entryReport(int id);
    // A new material exit ("Salidas - Creacion"); null when the user may not
    // or one is open.
    TfrmMan_SPT2* Salidas1Click();
    // The material exits' list, opened once.
    TfrmMan_SPT* Salidas2Click();
    // The returns of exit lines, opened once.
    TfrmMan_RSPT2* Retornos1Click();
    // The master lists, each opened once; null when the user may not.
    MasterList* Unidades1Click();
    MasterList* Almacenes1Click();
    MasterList* Familias1Click();
    MasterList* Envases1Click();

    // rptLATR on the articles.
    std::unique_ptr<tallora::report::ReportEngine> articleListReport() const;

protected:
    void applyRights(const UserRights& user) override;

private:
    QAction* item(QMenu* menu, InventoryAction action, const QString& caption,
                  const QKeySequence& shortcut = {});
    template <class Window> Window* openQuery(InventoryAction action, bool hiddenItem = false);
    MasterList* openMaster(const MasterTable& master, tallora::data::Dataset& dataset,
                           InventoryAction action);

    QHash<InventoryAction, QAction*> items_;
    std::unique_ptr<MasterLists> masters_;
    QPointer<TfrmMan_ATR> articles_;
    QPointer<TfrmPrc_ADP> prices_;
    QPointer<scale::TfrmMan_PMT> scaleSettings_;
    QPointer<TfrmMan_EPT2> entry_;
    QPointer<TfrmGen_EPT> verification_;
    QPointer<TfrmMan_EPT> entries_;
    QPointer<TfrmMan_EEPT2> specialEntry_;
    QPointer<TfrmMan_EEPT> specialEntries_;
    QPointer<TfrmMan_SEPT2> specialExit_;
    QPointer<TfrmMan_SEPT> specialExits_;
    QPointer<TfrmMan_FPT> formulas_;
    QPointer<TfrmMan_SPT22> paintExit_;
    QPointer<TfrmMan_SPT21> paintExits_;
    QPointer<TfrmMan_SPT2> exit_;
    QPointer<TfrmMan_SPT> exits_;
    QPointer<TfrmMan_RSPT2> returns_;
    QHash<InventoryAction, QPointer<tallora::ui::ChildWindow>> queries_;
    // The report datasets of rptEPT.
    std::unique_ptr<tallora::data::Dataset> rptEPT_, rptEPT_DTA_;
    bool serialLayer_ = false;
};

} // namespace tallora::inventory
