/*
 * Loads one return into a dataset the object owns and opens rptIT1 over it; PrintIt1Return builds
 * that object and previews its engine.
 */
#include "accounting/It1ReturnReport.h"

#include "accounting/CON_MEN.h"
#include "data/Dataset.h"
#include "report/ReportEngine.h"

namespace tallora::accounting {

using namespace tallora;

It1ReturnReport::It1ReturnReport(TfrmMen_Con& main, int id)
    : row_(std::make_unique<data::Dataset>(main.connection())),
      engine_(std::make_unique<report::ReportEngine>(main.Wdir)) {
    // The left join keeps the return's row when COD_MES matches no month; MES_IT1 is then null.
    row_->openQuery(QStringLiteral("SELECT DAT_IT1.*, DAT_MES.DSC_MES AS MES_IT1 FROM DAT_IT1 "
                                   "LEFT JOIN DAT_MES ON DAT_MES.ID_MES = DAT_IT1.COD_MES "
                                   "WHERE DAT_IT1.ID_IT1=?"),
                    {.params = {id}});
    engine_->open(QStringLiteral("rptIT1"));
    engine_->bind(QStringLiteral("DAT_IT1"), *row_);
}

It1ReturnReport::~It1ReturnReport() = default;

void PrintIt1Return(TfrmMen_Con& main, int id) {
    It1ReturnReport(main, id).engine().preview(&main);
}

} // namespace tallora::accounting
