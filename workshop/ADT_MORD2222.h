#pragma once
// TfrmMan_ORD2222: the registration of a work order ("Ordenes"): the order's
// header and labour lines, the positions the job needs and the workers
// assigned to them (ORD2_DTA), with their pay counts and values. Assignment
// changes are staged in the form's working set (DTA_COD) until "&Aceptar",
// which saves the registration, its assignments, their copy under the
// order's twin and the user-log row in one transaction. Closing withdraws a
// stored registration that is left without anything related.

#include "common/DocumentEditor.h"

#include <array>
#include <memory>

class QLabel;
class QLineEdit;
namespace tallora::ui {
class CheckBox;
class Grid;
class Memo;
class RadioGroup;
} // namespace tallora::ui

namespace tallora::workshop {

class TfrmMen_ADT;
class TfrmMan_DORD2222;

class TfrmMan_ORD2222 : public DocumentEditor {
    Q_OBJECT
public:
    TfrmMan_ORD2222(TfrmMen_ADT& main, int orderId, QWidget* parent = nullptr);
    ~TfrmMan_ORD2222() override;

    // The form's temporary key: its pending assignments carry it.
    int DTA_COD = 0;
    int orderId() const { return orderId_; }
    TfrmMen_ADT& mainForm() const { return main_; }

    QLineEdit* txtNumero;
    QLineEdit* txtFecha;
    QLineEdit* txtCliente;
    QLineEdit* txtTiempoEntrega;
    QLineEdit* txtReferencia;
    tallora::ui::RadioGroup* rgpEstado;
    tallora::ui::Grid* grdManodeObra;
    QLabel* lblTotalPiezas;                              // "Cnt. Total de Piezas:" value
    std::array<tallora::ui::CheckBox*, 6> chkPosiciones; // "Armador" .. "Lavador"
    tallora::ui::Grid* grdAjusteros;
    QToolButton* cmdAnadir;
    QToolButton* cmdRemover;
    QToolButton* cmdModificar;
    tallora::ui::Memo* txtComentarios;

    // Each returns the worker dialog it opened, or null when refused.
    TfrmMan_DORD2222* cmdAnadirClick();
    TfrmMan_DORD2222* cmdModificarClick();
    void cmdRemoverClick();
    // The pay counts and values of the working set (none when CCP_ORD is 1).
    void recompute();
    // Makes the form the active window of the area.
    void bringToFront();
    // The worker dialog while it is open.
    TfrmMan_DORD2222* workerDialog() const;

protected:
    void totales() override;
    bool checkDocument() override;
    void beforeHeaderPost(tallora::data::DatasetState state) override;
    void postEntries(int id, tallora::data::DatasetState state) override;
    void mirrorCopy(int id, tallora::data::DatasetState state) override;
    void afterSave(int id) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // Positions 1 and 2 are changed and removed by administrators only.
    bool mayChangePosition();
    void showWorkerDialog(tallora::data::Dataset& assignments);
    void showHeader();

    TfrmMen_ADT& main_;
    int orderId_;
    std::unique_ptr<tallora::data::Dataset> labour_;
    QPointer<TfrmMan_DORD2222> dialog_;
};

} // namespace tallora::workshop
