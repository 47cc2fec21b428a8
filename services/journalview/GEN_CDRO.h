#pragma once
// TfrmCon_DROG: one journal entry, read-only ("Entrada de Diario"): its
// header, its lines with account code and name, the debit and credit totals
// and their difference (debit minus credit), and its print (rptDRO12). It
// reads through the connection its opener hands it and needs nothing of the
// opener's data module, so every program whose documents post an entry
// carries it (library tallora_journalview). It reads the entry in either
// database of the installation: the connection's own (as ever) or its mirror
// (payroll keeps book B's entries there), both named by the connection's
// checked configuration, never by anything a user typed.
//
// Document lists open it with OpenJournalEntryView from their pop-up item
// "Entrada de Diario":
//
//   void TfrmMan_CRE::EntradadeDiario1Click() {
//       OpenJournalEntryView(*this, dataset(), "ID_CRE", EntradadeDiario1,
//                            {"No hay Cierres Contables para Ver su Entrada de Diario",
//                             "Este Cierre Contable no tiene Entrada de Diario",
//                             "Cierre Contable ID#: "},
//                            main_.Wdir);
//   }

#include "ui/ChildWindow.h"
#include "ui/DataControls.h"

#include <QLineEdit>
#include <QPushButton>
#include <memory>

class QAction;
namespace tallora::data {
class Connection;
class Dataset;
} // namespace tallora::data
namespace tallora::report {
class ReportEngine;
}

// Where an entry is read: the connection's database or its mirror database.
enum class EntryDatabase { Current, Mirror };

class TfrmCon_DROG : public tallora::ui::ChildWindow {
    Q_OBJECT
public:
    explicit TfrmCon_DROG(QWidget* parent = nullptr);
    ~TfrmCon_DROG() override;

    // Set by the opener before it calls totales().
    int COD_DRO = 0;                               // the entry's ID_DRO
    QString WDir;                                  // program folder, for the report project
    tallora::data::Connection* CONEXION = nullptr; // the opening program's connection
    EntryDatabase database = EntryDatabase::Current;

    tallora::ui::LineEdit* txtFecha;
    tallora::ui::LineEdit* txtReferencia;
    tallora::ui::Grid* grdDatos;
    QLineEdit* txtTotDebito;
    QLineEdit* txtTotCredito;
    QLineEdit* txtBalance;
    tallora::ui::Memo* memDetalle;
    QPushButton* cmdImprimir;
    QPushButton* cmdCerrar;

    // Reads the entry COD_DRO and its lines, from `database`, and shows their
    // totals. Throws DataError for the mirror when the connection has none.
    void totales();
    void cmdImprimirClick();
    void cmdCerrarClick() { close(); }

    // The entry's header and lines (open after totales()).
    tallora::data::Dataset& DAT_DRO() const { return *header_; }
    tallora::data::Dataset& DRO_CTA() const { return *lines_; }
    // rptDRO12 bound to the two queries, ready to preview, print or export.
    std::unique_ptr<tallora::report::ReportEngine> report() const;

private:
    // `table` as the statements name it: itself in the connection's database,
    // the mirror's table under its own name otherwise.
    QString from(const QString& table) const;

    std::unique_ptr<tallora::data::Dataset> header_;
    std::unique_ptr<tallora::data::Dataset> lines_;
};

// The three texts of one document list: "No hay <documents> para Ver su
// Entrada de Diario", "<document> no tiene Entrada de Diario", and the
// caption's start "<Document> ID#: " (the key and " - Entrada de Diario" follow).
struct JournalEntryTexts {
    QString noDocuments;
    QString noEntry;
    QString caption;
};

// The opening protocol of "Entrada de Diario" on a document list: an empty
// list is refused (error), a document without entry (`entryField` 0) is told
// (information); otherwise the view opens beside the list, owned by it (it
// closes with the list), on the current document's entry, with `item`
// disabled until it closes. The entry is read in `database` of the documents'
// connection. Returns the view, or nullptr when refused.
TfrmCon_DROG* OpenJournalEntryView(QWidget& list, tallora::data::Dataset& documents,
                                   const QString& keyField, QAction* item,
                                   const JournalEntryTexts& texts, const QString& programFolder,
                                   const QString& entryField = QStringLiteral("COD_DRO"),
                                   EntryDatabase database = EntryDatabase::Current);
