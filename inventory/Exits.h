#pragma once
// Exits to a work order (materials and paint) as documents: their mirror
// copy and their delete.

#include "data/Connection.h"
#include "data/DataError.h"
#include "posting/InterDatCom.h"

#include <QString>
#include <optional>

namespace tallora::data {
class Dataset;
}
class DocumentLines;

namespace tallora::inventory {

// DAT_SPT.COD_TIP: the two kinds of exit sharing the header and line tables.
enum class ExitKind { Materials = 1, Paint = 2 };

// An exit as it is copied: the header with its entry, order and worker, and
// its lines under the twin with the articles' twins.
extern const DocumentMirror ExitMirror;

// Deletes the exit with everything it wrote: its stock moves in both
// databases, its twin with the twin's lines, its lines and itself, in one
// transaction (the caller's when there is one).
void DeleteExit(tallora::data::Connection& db, int exit);

// The refusal of a return of `returned` out of a line's original quantity
// `original` (CNT2_ATR), or nothing when it may be taken: a return is never
// above what was taken, nor below 0.
std::optional<QString> ReturnRefusal(double original, double returned);

// Brings a saved exit in line with its lines after one of them changed
// outside its form (a return): the total, the twin's lines when the exit has
// a twin, and its stock moves in both databases, in one transaction (the
// caller's when there is one), so the stock sees the change at once. The exit
// gets a new change stamp, so a form opened on it before is refused as stale;
// a twin whose order is no longer on side A goes instead of following.
void SettleExit(tallora::data::Connection& db, int exit);

// A save refused by a rule of the exit (the stock of an article checked with
// VEX_ATR): its message is shown as an error and nothing is written.
class ExitRefused : public tallora::data::DataError {
public:
    using DataError::DataError;
};

// The refusal of an exit that lacks its work order or its worker, or nothing.
std::optional<QString> MissingExitFields(int order, int worker);

// The save of an exit to a work order, the same for material and paint exits.
// `header` is the DAT_SPT dataset in insert (new exit) or edit state with what
// was typed; `lines` the working set of its SPT_DTA lines. In one transaction
// (the caller's when there is one):
//  1. TOT_SPT becomes the sum of the lines' values and the header is posted;
//  2. the lines are moved under the exit's key;
//  3. the VEX_ATR check: a line taking more than its article's stock on hand
//     at FCH_SPT (the exit's own stored moves left out) throws ExitRefused;
//  4. when the order's EST_AUD is exactly 'A', the exit and its lines are
//     copied to the mirror database, forced (ExitMirror); side 'B' or no
//     order: no copy, and a twin made while the order was on side A is
//     removed (IDC_DOC back to 0);
//  5. the type-2 stock moves in both databases (ExitStock.h);
//  6. the user-log row of `user` ("Creacion"/"Modificacion de la Salida de
//     Materiales, con el ID: n.").
// Returns the exit's key. Any failure rolls everything back, the header
// dataset back in its state with what was typed and the lines still under
// their temporary key.
//
// The exit forms call it from ExitEditor::saveDocument() (ExitEditor.h), so
// a paint exit form that derives from ExitEditor saves with it as it stands.
// A paint exit form on DocumentEditor alone (header COD_TIP 2) calls it by
// overriding saveDocument(), after its own checks (MissingExitFields) in
// checkDocument(), and shows an ExitRefused message as an error:
//
//   int TfrmMan_SPT22::saveDocument() {
//       return SaveExit(connection(), dataset(), lineSet(), main_.IDU_Act);
//   }
//
// and asks its formula question in afterSave(), once the exit is stored.
int SaveExit(tallora::data::Connection& db, tallora::data::Dataset& header, DocumentLines& lines,
             int user);

} // namespace tallora::inventory
