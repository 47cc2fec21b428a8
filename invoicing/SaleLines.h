#pragma once
// The lines of a sale document (an invoice, a credit note) as the section
// chooser TfrmMan_FAC3, the article list TfrmMan_PFAC3 and the line form
// TfrmMan_PFAC2 add and change them. The forms are written once; a document
// gives its line table's columns and its few differences as a SaleLineKind,
// and its editor serves them as a SaleLinesHost.
//
// A line names a vehicle section (COD_TIP), an article, a classification
// COD_CLF (1 replacement, 2 repair, 3 spare part, 0 other) that picks the
// article's price list by the customer's price level, a quantity and a price.
//
// One unit: the host interface and the open-windows helper are what every
// sale line window and its editor share, a few lines each.

#include "ui/ChildWindow.h"
#include <QList>
#include <QPointer>
#include <QString>

class QWidget;

namespace tallora::data {
class Dataset;
}
namespace tallora::ui {
class ChildWindow;
}

namespace tallora::invoicing {

struct SaleLineKind {
    // The columns: COD_<suffix> (the document's key in the line table),
    // CTD_<suffix>, PRE_<suffix>, VAL_<suffix>; the header's TDC_<suffix>.
    QString suffix;
    // The article list's caption before the section's name.
    QString listCaption;
    // The label of the article list's text box.
    QString searchLabel;
    // The accept refuses an article twice in a section and class, and a piece
    // both replaced and repaired.
    bool refusesRepeats = true;
    // A section chooser lists the section's articles by name (else unordered).
    bool listOrderedByName = true;

    QString column(const char* prefix) const { return QString::fromLatin1(prefix) + suffix; }
};

extern const SaleLineKind InvoiceLines;

// A line's description as it is stored: what was typed, without the blanks
// around it (a new line starts as " ", so what is typed after that blank
// would begin with it), or " " when nothing was typed. Every line form of
// invoicing stores its description through it.
QString StoredLineDescription(const QString& typed);

// What the line forms need of the document's editor.
class SaleLinesHost {
public:
    virtual ~SaleLinesHost() = default;
    // The document's header row (COD_CLT, COD_MND, TDC_<suffix>), in insert or edit.
    virtual tallora::data::Dataset& saleHeader() const = 0;
    // The line dataset showing the working set.
    virtual tallora::data::Dataset& saleLines() const = 0;
    // The key the working lines carry.
    virtual int saleWorkingKey() const = 0;
    // Shows a line window (chooser, list, line form) over the editor, which
    // stays disabled while any of them is open (SaleWindows).
    virtual void showSaleWindow(tallora::ui::ChildWindow* window) = 0;
    // The lines changed: totals and the lines shown again.
    virtual void saleLinesChanged() = 0;
};

// The line windows open over one editor: the editor is disabled while any is
// open (the chooser hands over to the list, the list to the line form, each
// closing after the next opened) and enabled when the last goes.
class SaleWindows {
public:
    void show(QWidget* editor, tallora::ui::ChildWindow* window);
    // Closes every one still open (the editor is closing).
    void closeAll();

private:
    QList<QPointer<tallora::ui::ChildWindow>> open_;
};

} // namespace tallora::invoicing
