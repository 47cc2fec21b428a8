#pragma once
// TADT_Dat: the workshop program's data module. Its datasets are shared by
// every workshop window: the code tables, customers, articles, vehicles with
// their reference, the invoice of each order, the workshop parameters, the
// workers and positions, and the registrations with their assignments.

#include "common/DataModule.h"
#include "data/Dataset.h"

#include <memory>
#include <vector>

namespace tallora::workshop {

// The invoice shown for order `o`: the number of its latest invoice that is
// not annulled, without separators, or "No Facturado".
QString OrderInvoiceSql(const QString& o);
// The reference of a registration: "[<order>]-" and the vehicle reference,
// kept to the 80 characters of REF_ORD.
QString RegistrationReference(tallora::data::Connection& connection, int orderId);

class TADT_Dat : public TDataModule {
public:
    using TDataModule::TDataModule;
    ~TADT_Dat() override;

    DatasetPtr DAT_CMP, DAT_CND, NCF_TIP2, CLT_PRC, DAT_CLT, DAT_MND, EST_BLN, DAT_ATR, DAT_VHC2,
        DTA_CLF, ATR_CLS, DAT_FAC, DAT_QCN, DAT_OPMT, DAT_AJR, DAT_PSC, DAT_ORD2, ORD2_DTA;

protected:
    int gaugeMaximum() const override { return 210; }
    void openTables(TfrmInc_SIS& splash) override;
    void closeTables() override;
    bool loginOnMasterKeyPage() const override { return true; }
};

} // namespace tallora::workshop
