#pragma once
// TfrmMan_Rec: the income receipts ("Mantenimiento - Recibos de Ingreso"),
// every receipt of every kind: print one, edit or delete one of kind 1 or 2
// (collections, made by the system, are kept by the collection list), search,
// and open its journal entry. An advance whose order was invoiced (invoice
// not 'AN') stays as the invoice applied it.

#include "common/MaintenanceWindows.h"
#include "receivables/ReceiptPosting.h"
#include "receivables/ReceivablesContext.h"

class TfrmCon_DROG;

namespace tallora::receivables {

class TfrmMan_Rec2;
class TfrmBus_REC;

using tallora::receivables::ReceiptInvoicedDeleteMessage;
using tallora::receivables::ReceiptInvoicedEditMessage;

class TfrmMan_Rec : public ListWindow {
    Q_OBJECT
public:
    explicit TfrmMan_Rec(ReceivablesContext main, QWidget* parent = nullptr);

    QPushButton* cmdImprimir;
    QPushButton* cmdEditar;
    QPushButton* cmdEliminar;
    QAction* EntradadeDiario1;

    void cmdImprimirClick();
    TfrmMan_Rec2* cmdEditarClick();
    void cmdEliminarClick();
    TfrmBus_REC* BuscarClick();
    TfrmCon_DROG* EntradadeDiario1Click();

private:
    ReceivablesContext main_;
};

} // namespace tallora::receivables
