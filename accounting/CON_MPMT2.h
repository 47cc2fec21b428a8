#pragma once
// TfrmMan_PMT2: the second posting-account set DAT_PMT2 ("Parametros - Cuentas
// Primas"), opened from the parameter form, which keeps the row in edit and
// posts or cancels it with its own. "&Aceptar" here keeps the changes for that
// post; "&Cancelar" (or closing the window) drops the changes made since this
// window opened.

#include "common/MaintenanceWindows.h"

#include <memory>

namespace tallora::accounting {

class PendingChanges;
class PostingAccountPages;
class TfrmMen_Con;

class TfrmMan_PMT2 : public EditWindow {
    Q_OBJECT
public:
    explicit TfrmMan_PMT2(TfrmMen_Con& main, QWidget* parent = nullptr);
    ~TfrmMan_PMT2() override;

    PostingAccountPages* pgcCuentas;

    void cmdAceptarClick() override;

protected:
    void closeEvent(QCloseEvent* event) override; // FormClose

private:
    std::unique_ptr<tallora::data::Dataset> accounts_;
    // The row as it was when this window opened.
    std::unique_ptr<PendingChanges> atOpening_;
    bool accepted_ = false;
};

} // namespace tallora::accounting
