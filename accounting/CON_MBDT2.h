#pragma once
// TfrmMan_BDT2: one transaction lock ("Cierre Contable - Generacion" or
// "- Edicion"): first and last day, "Bloquear Cierre" (the lock is in force)
// and notes. "&Aceptar" saves the lock and its mirror copy in one unit of
// work; closing without it leaves the stored lock as it was.

#include "common/MaintenanceWindows.h"

#include <QCheckBox>

namespace tallora::accounting {

class TfrmMen_Con;

class TfrmMan_BDT2 : public EditWindow {
    Q_OBJECT
public:
    explicit TfrmMan_BDT2(TfrmMen_Con& main, QWidget* parent = nullptr);

    tallora::ui::LineEdit* txtCodigo;
    tallora::ui::LineEdit* txtFechaInicio;
    tallora::ui::LineEdit* txtFechaFinal;
    QCheckBox* chkBloquearCierre;
    tallora::ui::Memo* memNotas;

protected:
    void beforePost(tallora::data::DatasetState state) override;
    void mirrorCopy(int key, tallora::data::DatasetState state) override;

private:
    TfrmMen_Con& main_;
};

} // namespace tallora::accounting
