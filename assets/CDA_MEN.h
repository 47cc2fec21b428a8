#pragma once
// TfrmMen_CDA: the fixed-assets program's main window ("Control de Activos"):
// its menu tree, the rights that govern it, the windows each item opens, the
// start of a new depreciation run, and the asset query with its report.

#include "common/MainForm.h"

#include <QPointer>
#include <memory>

class QMenu;
class QAction;
namespace tallora::data {
class Dataset;
}
namespace tallora::report {
class ReportEngine;
}

namespace tallora::assets {

class TCDA_Dat;
class TfrmMan_ACT;
class TfrmMan_TDD;
class TfrmMan_ADA;
class TfrmMan_ADA2;
class TfrmCon_ACT;

// The rights of the menus: "&Generar" and "&Mantenimiento" need CAMT_EST,
// "&Consultas" CACN_EST, each read again when its item runs.
enum class AssetsMenu { Generar, Mantenimiento, Consultas };
const ActionRights<AssetsMenu>& AssetsRights();

class TfrmMen_CDA : public TfrmMen {
    Q_OBJECT
public:
    TfrmMen_CDA();
    ~TfrmMen_CDA() override;

    TCDA_Dat& data() const;

    using TfrmMen::mayDo;
    bool mayDo(AssetsMenu menu) const;

    // The change-flag poll: nothing polls, so it is never started.
    QTimer tmrPATRIMONIO2;

    QMenu *Generar1, *Mantenimiento1, *Consultas1;
    QAction* Depreciaciones1;
    QAction *ActivosFijos1, *TabladeDepreciaciones1, *Depreciaciones2;
    QAction *ActivosFijos2, *Depreciaciones3;

    // "&Generar" > "&Depreciaciones": a new run with a line for every active
    // asset, its depreciation worked out.
    TfrmMan_ADA2* Depreciaciones1Click();
    // "&Mantenimiento": the asset list, the class list, the run list.
    TfrmMan_ACT* ActivosFijos1Click();
    TfrmMan_TDD* TabladeDepreciaciones1Click();
    TfrmMan_ADA* Depreciaciones2Click();
    // "&Consultas" > "&Activos Fijos": the asset query.
    TfrmCon_ACT* ActivosFijos2Click();

    // The asset query: every asset with its accumulated depreciation (the
    // stored run lines), current value and state in words. `condition` (on
    // DAT_ACT's columns, values bound) narrows it; empty shows every asset.
    tallora::data::Dataset& assetQuery() const { return *DAT_ACT_; }
    void openAssetQuery(const QString& condition = {}, const QVariantList& params = {});
    void closeAssetQuery();
    // rptACT on the asset query as it stands and the parameter row.
    std::unique_ptr<tallora::report::ReportEngine> assetReport() const;

protected:
    void applyRights(const UserRights& user) override;

private:
    std::unique_ptr<tallora::data::Dataset> DAT_ACT_;
};

} // namespace tallora::assets
