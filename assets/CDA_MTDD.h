#pragma once
// TfrmMan_TDD: the asset classes ("Mantenimiento - Tabla de Depreciaciones"),
// each opened with "&Editar" on its depreciation table. Classes themselves
// are not created here.

#include "assets/AssetsContext.h"
#include "common/MaintenanceWindows.h"

namespace tallora::assets {

class TfrmMan_TDD2;

class TfrmMan_TDD : public ListWindow {
    Q_OBJECT
public:
    explicit TfrmMan_TDD(AssetsContext main, QWidget* parent = nullptr);

    QPushButton* cmdEditar;

    TfrmMan_TDD2* cmdEditarClick();

private:
    AssetsContext main_;
};

} // namespace tallora::assets
