#pragma once
// TfrmMan_NCF2: creates or edits a fiscal-number series ("Numero de
// Comprobante Fiscal - Creacion/Edicion"). A new series writes its numbers,
// and its twin's in the mirror database, in the save's one transaction.

#include "common/MaintenanceWindows.h"

namespace tallora::accounting {

class TfrmMen_Con;

class TfrmMan_NCF2 : public EditWindow {
    Q_OBJECT
public:
    explicit TfrmMan_NCF2(TfrmMen_Con& main, QWidget* parent = nullptr);

    tallora::ui::LineEdit* txtInicio;
    tallora::ui::LineEdit* txtCantidad;
    tallora::ui::LineEdit* txtMinimo;
    tallora::ui::LookupCombo* cbxTipo;

protected:
    bool checkRecord() override;
    void mirrorCopy(int key, tallora::data::DatasetState state) override;
    void afterSave(int key) override;

private:
    TfrmMen_Con& main_;
};

} // namespace tallora::accounting
