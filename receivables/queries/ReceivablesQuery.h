#pragma once
// ReceivablesQuery: the query frame (services/queries) with the customer (or
// the salesman) as its party and the company row of the program's reports,
// and what the aged queries share: the four age bands of an invoice date
// against a reference day, and the totals of the rows per currency in a grid
// below the result, never summed across currencies.

#include "receivables/ReceivablesContext.h"
#include "services/queries/QueryWindow.h"

namespace tallora::receivables {

// " , CASE ... AS CND_FAC2, ... AS CND_FAC5": `value` when the date `column`
// is 0-15, 16-30, 31-60 or 61 and more days before `day`, else 0; a date after
// `day` is in no band. The four days are appended to `params`.
QString AgeBandsSql(const QString& column, const QString& value, const QDate& day,
                    QVariantList& params);

class ReceivablesQuery : public QueryWindow {
    Q_OBJECT
public:
    ~ReceivablesQuery() override;

    // The totals per currency (MND_FAC, TOT_FAC, BAL_FAC and the bands
    // present); null in a window without them.
    tallora::ui::Grid* grdTotales = nullptr;
    tallora::data::Dataset& totals() const { return *totals_; }

protected:
    enum class PartyKind { Customer, Salesman };
    struct Settings {
        QString objectName = {};
        QString caption = {};
        QList<View> views = {};
        PartyInput input = PartyInput::None;
        PartyKind party = PartyKind::Customer;
        bool checkBox = false;    // "Datos Consolidados"; else the question
        bool datesAlways = false; // "Desde:" and "Hasta:" whatever the view
        QString project = {};     // the report project
        QString resultName = {};  // the result's data connection in it
        bool totals = false;      // the totals per currency under the result
    };
    ReceivablesQuery(ReceivablesContext main, Settings settings, QWidget* parent);

    // The result from `rows` (a statement with COD_MND, MND_FAC, TOT_FAC,
    // BAL_FAC and the columns `bands` names), and its totals per currency.
    void openAged(const QString& rows, const QString& order, const QVariantList& params,
                  const QList<tallora::data::GridColumn>& columns,
                  const QStringList& bands = {"CND_FAC2", "CND_FAC3", "CND_FAC4", "CND_FAC5"});

    ReceivablesContext main_;

private:
    std::unique_ptr<tallora::data::Dataset> totals_;
};

} // namespace tallora::receivables
