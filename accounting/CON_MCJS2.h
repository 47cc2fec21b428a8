#pragma once
// TfrmMan_CJS2: creates or edits a petty-cash box ("Cajas - Creacion/Edicion"):
// the box, its twin and its opening amount in the petty-cash ledger of both
// databases are saved together.

#include "common/MaintenanceWindows.h"
#include "posting/InterDatCom.h"

namespace tallora::accounting {

class TfrmMen_Con;

// A box as the mirror copy sees it.
extern const DocumentMirror BoxMirror;

class TfrmMan_CJS2 : public EditWindow {
    Q_OBJECT
public:
    explicit TfrmMan_CJS2(TfrmMen_Con& main, QWidget* parent = nullptr);

    tallora::ui::LineEdit* txtNombre;
    tallora::ui::LineEdit* txtFecha;
    tallora::ui::LineEdit* txtValor;
    tallora::ui::Memo* memDescripcion;

protected:
    bool checkRecord() override;
    void mirrorCopy(int key, tallora::data::DatasetState state) override;
    std::optional<UserLogRow> logRow(int key, tallora::data::DatasetState state) const override;

private:
    TfrmMen_Con& main_;
};

} // namespace tallora::accounting
