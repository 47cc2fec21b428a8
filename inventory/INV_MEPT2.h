#pragma once
// TfrmMan_EPT2: a stock entry with its supplier invoice ("Entradas"). The
// products page records what came in; the general page the supplier's
// invoice. A registered entry ('PR') saves its stock side; a verified one
// ('FC') its invoice side too; the opening entry (key 1) its stock side and
// its copy in the mirror database. Product and account lines are staged
// under one temporary key until "&Aceptar", and each save is one transaction
// over both databases.

#include "common/DocumentEditor.h"
#include "posting/InterDatCom.h"

#include <QTabWidget>

class TfrmMan_CHQC;
class QRadioButton;
class QToolButton;
class QSpinBox;
namespace tallora::data {
class Money;
}

namespace tallora::inventory {

class TfrmMen_Inv;
class TfrmMan_CEPT2;
class PickSearchWindow;

// The opening entry as it is copied: supplier, accounts and articles
// translated, both line sets under the twin.
extern const DocumentMirror OpeningEntryMirror;

class TfrmMan_EPT2 : public DocumentEditor {
    Q_OBJECT
public:
    explicit TfrmMan_EPT2(TfrmMen_Inv& main, QWidget* parent = nullptr);

    int DTA_COD = 0;
    int CND_ANT = 0;
    int TPG_ANT = 0;

    QTabWidget* pgcDatos;
    QWidget *tabGenerales, *tabProductos;
    tallora::ui::LookupCombo *cbxProveedor, *cbxCondiciones, *cbxClasificacion, *cbxOrigen,
        *cbxTipodePago, *cbxCuenta, *cbxMoneda, *cbxRetencion;
    tallora::ui::LineEdit *txtNumFactura, *txtNCF, *txtNCF2, *txtSubTotal, *txtITBIS, *txtTotal,
        *txtITBISRetenido, *txtTasa, *txtTasa2, *txtTotalInventario, *txtNotas, *txtNotas2,
        *txtFecha;
    QSpinBox* speCodigo;
    QToolButton *cmdBuscarPVD, *cmdBuscarCTC;
    tallora::ui::Grid *grdCuentas, *grdProductos;
    QToolButton *cmdAnadirCTA, *cmdRemoverCTA, *cmdModificarCTA;
    QToolButton *cmdAnadir, *cmdModificar, *cmdRemover;
    QRadioButton *rbResumen, *rbEdicion;

    void totales() override;
    void cbxOrigenClick();
    void cbxTipodePagoClick();
    void cbxCuentaClick();
    void cmdBuscarCTCClick();
    // The supplier search (also Ctrl+B in the supplier box).
    PickSearchWindow* cmdBuscarPVDClick();
    void cmdAnadirClick();
    void cmdModificarClick();
    void cmdRemoverClick();
    // The account-line buttons (created disabled): the line dialog on a new
    // line, or on the current one.
    TfrmMan_CEPT2* cmdAnadirCTAClick();
    TfrmMan_CEPT2* cmdModificarCTAClick();
    void rgpVistaClick();

    // Shows only the products page (users above group 3) or the general page first.
    void showPagesFor(int group);
    // The summary view of a verification.
    void setSummaryView(bool summary);

    // The check that pays a cash entry by check, while it is open.
    TfrmMan_CHQC* checkDialog() const;

    // An entry's save is refused to users above this group when it writes the invoice.
    static constexpr int LastInvoiceGroup = 3;

protected:
    bool checkDocument() override;
    void routeSave() override;
    void postEntries(int id, tallora::data::DatasetState state) override;
    void afterSave(int id) override;

private:
    // The supplier invoice of the entry, saved through the purchase invoice's save.
    void saveInvoiceSide(int id);
    // Opens the check that pays the entry; its "&Aceptar" saves the entry.
    void openCheck();
    bool isOpening() const;
    bool savesInvoice() const;
    int parameter(const char* column) const;

    TfrmMen_Inv& main_;
    std::unique_ptr<tallora::data::Dataset> CNS_CTC, summary_, DAT_FDC, DAT_CBN;
    QPointer<TfrmMan_CHQC> check_;
    // The lines of each set as totales() counted them last.
    int productLines_ = 0;
    int accountLines_ = 0;
    bool printOffer_ = false;
    // The save wrote nothing into the entry's row after its post but its own key as its copy's.
    bool ownCopyOnly_ = false;
    int savedId_ = 0;
    int invoiceEntry_ = 0;
};

} // namespace tallora::inventory
