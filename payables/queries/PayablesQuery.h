#pragma once
// PayablesQuery: the query frame (services/queries) with the supplier as its
// party, chosen from the program's suppliers, and the company row of the
// program's reports.

#include "payables/PayablesContext.h"
#include "services/queries/QueryWindow.h"

namespace tallora::payables {

class PayablesQuery : public QueryWindow {
    Q_OBJECT
public:
    using SupplierInput = PartyInput;

    QLabel* lblProveedor;
    tallora::ui::SpinEdit* speProveedor;
    QCheckBox* chkProveedor;
    tallora::ui::LookupCombo* cbxProveedor;

    FilterRow* supplier() const { return party(); }

protected:
    struct Settings {
        QString objectName;
        QString caption;
        QList<View> views;
        SupplierInput supplier = SupplierInput::None;
        bool checkBox = false;    // "Datos Consolidados"; else the question
        bool datesAlways = false; // "Desde:" and "Hasta:" whatever the view
        QString project;          // the report project
        QString resultName;       // the result's data connection in it
    };
    PayablesQuery(PayablesContext main, Settings settings, QWidget* parent);

    int chosenSupplier() const { return chosenParty(); }

    PayablesContext main_;
};

} // namespace tallora::payables
