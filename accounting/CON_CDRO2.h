#pragma once
// TfrmCon_DRO2: "Consulta - Diario(Entradas Automaticas)", the journal query
// over the entries made by documents (SIS_DRO 1), whatever the "Ver:"
// choice; it prints rptDRO3. See JournalQuery (CON_CDRO.h).

#include "accounting/CON_CDRO.h"

namespace tallora::accounting {

class TfrmCon_DRO2 : public JournalQuery {
    Q_OBJECT
public:
    explicit TfrmCon_DRO2(TfrmMen_Con& main, QWidget* parent = nullptr);
};

} // namespace tallora::accounting
