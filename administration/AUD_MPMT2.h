#pragma once
// TfrmMan_PMT2: "Mantenimiento - Parametros": the names of database 1 and 2,
// written into the configuration file every program reads at start-up, and
// the book, mirror, twin and NCF switches of each database's parameter row.
//
// Nothing is written until every check has passed: an administrator's
// session, two names that are identifiers, differ, and each answer through
// its data source, and two different books. Then both rows are written in one
// transaction that commits only once the file has been replaced (atomically),
// so a failure leaves the old file and the old rows.

#include "ui/ChildWindow.h"
#include "ui/DataControls.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

class QGroupBox;

namespace tallora::administration {

class TfrmMen_Aud;

class TfrmMan_PMT2 : public tallora::ui::ChildWindow {
    Q_OBJECT
public:
    explicit TfrmMan_PMT2(TfrmMen_Aud& main, QWidget* parent = nullptr);

    struct Database {
        QGroupBox* group;
        QLineEdit* txtNombreBD;
        tallora::ui::SpinEdit* speCodigoCon;
        QCheckBox* chkEnviarDatos;
        QCheckBox* chkCrearGemelo;
        QCheckBox* chkAsignarNCF;
    };
    Database BD1, BD2;
    QPushButton* cmdAceptar;
    QPushButton* cmdCancelar;

    // True when the file and both rows were written (the form then closes).
    bool cmdAceptarClick();
    void cmdCancelarClick() { close(); }

private:
    // The values of one group, as shown when the form opened or as typed.
    struct Values {
        QString name;
        int book = 1, send = 0, twin = 0, ncf = 0;
    };
    Values valuesOf(const Database& db) const;
    Database makeGroup(const QString& caption, int number);
    void fill(Database& db, const QString& name, tallora::data::Dataset& row);

    TfrmMen_Aud& main_;
    Values shown1_, shown2_;
};

} // namespace tallora::administration
