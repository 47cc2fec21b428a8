#pragma once
// TfrmMan_CTC2: creates or edits one account of the chart ("Catalogo de Cuentas").

#include "common/MaintenanceWindows.h"
#include "posting/InterDatCom.h"

#include <optional>

namespace tallora::accounting {

class TfrmMen_Con;

// An account as the mirror copy sees it: its twin hangs from its superior's twin.
extern const DocumentMirror AccountMirror;

// The sort key of an account: its code followed by zeros up to 19 digits.
// Empty when the code is 0, negative, or too long for a 19-digit signed key.
std::optional<qint64> PaddedAccountCode(qint64 code);

class TfrmMan_CTC2 : public EditWindow {
    Q_OBJECT
public:
    explicit TfrmMan_CTC2(TfrmMen_Con& main, QWidget* parent = nullptr);

    tallora::ui::LineEdit* txtCodigo;
    QLineEdit* txtBusCuentaSp;
    QLineEdit* txtBusCuentaSp2;
    tallora::ui::LineEdit* txtNombre;
    tallora::ui::LookupCombo* cbxClase;
    tallora::ui::LookupCombo* cbxTipo;
    tallora::ui::LineEdit* txtNivel;
    tallora::ui::Memo* memDescripcion;
    tallora::ui::RadioGroup* rgpEstado;

    void startNew();
    void startEdit();
    void txtCodigoExit();
    // A key typed into the superior code box: a digit, Backspace or Enter.
    void txtBusCuentaSpKeyPress(int key, const QString& text);
    void txtBusCuentaSpExit();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool checkRecord() override;
    void beforePost(tallora::data::DatasetState state) override;
    void postEntries(int key, tallora::data::DatasetState state) override;
    void mirrorCopy(int key, tallora::data::DatasetState state) override;
    void afterSave(int key) override;

private:
    bool findSuperior(qint64 code);
    void followSuperior(int level, int accountClass);
    void updateDescendants(int id, int level, int accountClass, QList<int>& changed);

    TfrmMen_Con& main_;
    qint64 sortKey_ = 0;
    QList<int> changed_; // the descendants the save being made changed
    int CTS_Ant = 0;
    qint64 IDN_Ant = 0;
    QString BCTS_Ant;
};

} // namespace tallora::accounting
