#pragma once
// TfrmCon_DRO ("Consulta - Diario"): the journal query (JournalQuery) over
// every entry, printing rptDRO2.
//
//   auto* query = new TfrmCon_DRO(main);
//   query->setOpenedBy(main.Diario3);
//   main.showChild(query);

#include "accounting/JournalQuery.h"

namespace tallora::accounting {

class TfrmMen_Con;

class TfrmCon_DRO : public JournalQuery {
    Q_OBJECT
public:
    explicit TfrmCon_DRO(TfrmMen_Con& main, QWidget* parent = nullptr);
};

} // namespace tallora::accounting
