#pragma once
// CollectionChoice: what the three choices of a collection (CPC_MCXC1,
// CPC_MCXC2, CPC_MCXC3) share: the list of what can be paid, with its
// balance, the scratch "Monto:" and "Fecha:" of a CXC_ABN row never posted,
// and "&Aceptar", which opens the collection's receipt (CollectionReceipt).
//
// On ChildWindow: it is itself the base of the three choices, the list with the amount and date
// under it.

#include "data/Money.h"
#include "ui/ChildWindow.h"
#include "ui/DataControls.h"

#include <QPushButton>
#include <memory>

namespace tallora::receivables {

class TfrmMen_CPC;
class TfrmGen_CRec;

// The list statement `sql` (with COD_MND) with the currency's symbol SBL_MND.
QString WithSymbol(const QString& sql);

class CollectionChoice : public tallora::ui::ChildWindow {
    Q_OBJECT
public:
    ~CollectionChoice() override;

    bool Guar = false; // the receipt was saved
    QString CCondicion;
    tallora::ui::Grid* grdDatos;
    tallora::ui::LineEdit* txtMonto;
    tallora::ui::LineEdit* txtFecha;
    QPushButton* cmdAceptar;
    QPushButton* cmdCancelar;

    tallora::data::Dataset& list() const { return *list_; }
    tallora::data::Dataset& CXC_ABN() const { return *scratch_; }

    // Opens the list; false (after the empty-list message, closed) when empty.
    bool inicio();
    // Opens the receipt for the chosen row, date and amount; null when refused.
    TfrmGen_CRec* cmdAceptarClick();

protected:
    CollectionChoice(TfrmMen_CPC& main, int kind, const QString& caption, const QString& listLabel,
                     const QString& emptyMessage, const QList<tallora::data::GridColumn>& columns,
                     QWidget* parent);
    virtual QString listSql() const = 0;
    // COD_DOC, COD_CLT and CCT_REC of the receipt for the current row.
    virtual int document() const = 0;
    virtual QString conceptText() const = 0;
    void closeEvent(QCloseEvent* event) override;

    TfrmMen_CPC& main_;
    int kind_;

    // What the current row owes to the cent: what "Monto:" proposes and bounds.
    virtual tallora::data::Money owed() const;

private:
    QString emptyMessage_;
    QList<tallora::data::GridColumn> columns_;
    std::unique_ptr<tallora::data::Dataset> list_;
    std::unique_ptr<tallora::data::Dataset> scratch_;
};

} // namespace tallora::receivables
