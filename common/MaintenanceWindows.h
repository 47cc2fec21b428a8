#pragma once
// The three maintenance windows every module repeats, each a small base:
//
//  ListWindow   "Mantenimiento - <X>": a read-only grid on the data module's
//               dataset (or on one of its own), first/prior/next/last, the
//               action buttons along the bottom right, and a pop-up menu
//               (usually "Buscar").
//  EditWindow   "<X> - Creacion/Edicion": the form's controls above "&Aceptar"
//               and "&Cancelar"; the list stays disabled while it is open and an
//               unsaved edit is cancelled when it closes.
//  SearchWindow "Buscar - <X>": one value and "&Buscar" (Enter runs it).
//  CodeSearchWindow  the SearchWindow of the lists that find a row by its
//               code or key; the lists open it as it is.
//  ChoiceSearchWindow  the SearchWindow with "Buscar por:", a grid of what
//               was found and "&Seleccionar", that hands a row to its opener.
//  PartySearchWindow  the SearchWindow of a document list by the document's
//               number or by a party chosen under "Relacionate:" (customer,
//               salesman, supplier), that moves the list to the one chosen.
//
// A form derives from one, lays out its own controls and fills in its handlers.

#include "ui/ChildWindow.h"
#include "ui/DataControls.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QComboBox;
class QHBoxLayout;
class QMdiArea;
class QMenu;
class QVBoxLayout;

namespace tallora::data {
class Connection;
enum class DatasetState;
} // namespace tallora::data

// The check of the rights a window's actions need, as its opener checked
// them: the menu item's own check (`[this] { return mayDo(BankMenu::
// Mantenimiento); }`), which reads DAT_USR again each time it runs. A list
// runs it before each of its action buttons and an editor before its
// "&Aceptar", so a right taken away while the window is open refuses the next
// action, as it refuses the menu item: nothing happens. An editor a list
// opens takes the list's. A window given none (one a test builds by itself)
// acts freely.
using RightsCheck = std::function<bool()>;

// The MDI area `window` sits in (none for a top-level window).
QMdiArea* mdiAreaOf(QWidget* window);
// Shows `child` in the MDI area of `window`.
void showBeside(QWidget* window, tallora::ui::ChildWindow* child);

class ListWindow : public tallora::ui::ChildWindow {
    Q_OBJECT
public:
    ListWindow(const QString& caption, tallora::data::Dataset& dataset,
               const QList<tallora::data::GridColumn>& columns, QWidget* parent = nullptr);
    // A list over a dataset of its own on `connection` (not a data module's),
    // which the form opens; it gives the grid its columns with
    // grdDatos->setDataset(dataset(), ...) and sizes the window itself.
    ListWindow(const QString& caption, tallora::data::Connection& connection,
               QWidget* parent = nullptr);
    ~ListWindow() override;

    tallora::data::Dataset& dataset() const { return dataset_; }
    tallora::ui::Grid* grdDatos;
    QPushButton* cmdPrimero;
    QPushButton* cmdAnterior;
    QPushButton* cmdSiguiente;
    QPushButton* cmdUltimo;
    QMenu* ppmDatos;

    void cmdPrimeroClick();
    void cmdAnteriorClick();
    void cmdSiguienteClick();
    void cmdUltimoClick();

    // The rights its actions need (RightsCheck): its action buttons, and
    // the editors it opens, check them at each use.
    void requireRights(RightsCheck mayAct) { mayAct_ = std::move(mayAct); }
    // Whether an action may run now: the rights read again, or true when none
    // were required.
    bool mayAct() const { return !mayAct_ || mayAct_(); }
    // For an editor it shows other than by openEditor().
    const RightsCheck& rightsCheck() const { return mayAct_; }

    // An action button: `handler` runs on a click when mayAct().
    QPushButton* addButton(const QString& caption, std::function<void()> handler);
    // The buttons addButton() added, left to right.
    const QList<QPushButton*>& actionButtons() const { return actions_; }
    QAction* addPopupItem(const QString& caption, std::function<void()> handler);
    // Shows `editor` as this list's edit window: the list is disabled until it
    // closes, and an EditWindow without rights of its own takes the list's.
    void openEditor(tallora::ui::ChildWindow* editor, const QString& caption);

    // "&Editar": puts the current row in edit state and opens the editor
    // `make` builds over it (openEditor). When the editor cannot be built the
    // edit is cancelled and the error goes on to the window boundary: the list
    // is left as it was, free to move. Returns the editor, typed as `make` made it.
    //
    //   return editCurrentRow(QStringLiteral("Proveedores - Edicion"),
    //                         [&] { return new TfrmMan_PVD2(main_); });
    template <class Make>
    auto editCurrentRow(const QString& caption, Make make) -> decltype(make()) {
        return static_cast<decltype(make())>(openRowEditor(false, {}, make, caption));
    }
    // "&Agregar": the same over a new row, appended and given its first
    // values by `initialise` before the editor is built.
    template <class Make>
    auto editNewRow(const QString& caption,
                    const std::function<void(tallora::data::Dataset&)>& initialise, Make make)
        -> decltype(make()) {
        return static_cast<decltype(make())>(openRowEditor(true, initialise, make, caption));
    }

    // How the current row leaves the list when it is deleted.
    enum class RowRemoval {
        ByDataset,  // remove() on the dataset, which checks the row's change stamp
        ByRemovals, // the removals delete it by key; the list is read again after the commit
    };
    // "E&liminar" after the checks: asks `question` (No deletes nothing), then
    // in one Transaction::retrying runs `removals` (the rows that go with it,
    // its twins) and removes the row as `removal` says. A failure reads the
    // list again and goes on to the window boundary. Returns whether the row
    // was deleted.
    bool deleteCurrentRow(const QString& question,
                          const std::function<void(tallora::data::Connection&)>& removals,
                          RowRemoval removal = RowRemoval::ByDataset);
    // Shows another child (a search window) beside the list.
    void openChild(tallora::ui::ChildWindow* child);

protected:
    // For a list that places its controls by a rule of its own (its
    // FormResize) rather than by the layout: the grid and the buttons leave
    // the layout, buttons added later go straight on body(), and `rule` runs
    // whenever the window is resized.
    void setResizeRule(std::function<void()> rule);
    // The rule most lists follow: the grid across the window and 69 pixels
    // shorter, the navigation at the bottom left, the action buttons at the
    // bottom right, 81 pixels apart and the last 89 from the right edge.
    void useBottomButtonsRule();
    // The same rule with other distances: the grid `gridShorter` pixels
    // shorter than the window, the buttons `buttonsAbove` above its bottom and
    // the last action button `lastFromRight` from its right edge.
    void useBottomButtonsRule(int gridShorter, int buttonsAbove, int lastFromRight);
    void placeGridAndBottomButtons(int gridShorter = 69, int buttonsAbove = 63,
                                   int lastFromRight = 89);
    void resizeEvent(QResizeEvent* event) override;

private:
    tallora::ui::ChildWindow*
    openRowEditor(bool isNew, const std::function<void(tallora::data::Dataset&)>& initialise,
                  const std::function<tallora::ui::ChildWindow*()>& make, const QString& caption);

    ListWindow(const QString& caption, std::unique_ptr<tallora::data::Dataset>&& own,
               QWidget* parent);
    ListWindow(const QString& caption, std::unique_ptr<tallora::data::Dataset>&& own,
               tallora::data::Dataset& dataset, QWidget* parent);

    std::unique_ptr<tallora::data::Dataset> ownDataset_;
    tallora::data::Dataset& dataset_;
    QHBoxLayout* buttons_;
    QList<QPushButton*> actions_;
    std::function<void()> resizeRule_;
    RightsCheck mayAct_;
};

// EditWindow saves a record in fixed steps; a record editor fills in only its
// checks, the rows its record carries along, its mirror copy and its texts:
//
//  check   "&Aceptar": every box holds what it shows (ui::TypedValuesAccepted:
//          an amount refused or a code not looked up stops it), then
//          checkRecord() (shows its own messages; false stops).
//  save    one unit of work in Transaction::retrying: beforePost(), the
//          dataset's post (it sets and checks the change stamp), postEntries()
//          (journal entry, ledgers, rows under the record), mirrorCopy() (the
//          record's declared DocumentMirror saved with MirrorSave, or none),
//          the log row logRow() gives (or none); commit.
//  after   the saved row read again (unless mirrorCopy() kept the twin's key
//          it wrote: keepTwinKey()) and the list put back on it by the key
//          column (none declared: neither), afterSave(), the window closes.
//  A failure anywhere rolls all of it back: the dataset is back in its state
//  with what was typed, on the row it opened, and the form stays open, so the
//  user can correct and accept again, or cancel. A deadlock or lock wait
//  timeout with another program's save runs the unit again from beforePost(),
//  so the hooks must be safe to run twice.
//
//   class TfrmMan_PVD2 : public EditWindow {
//       TfrmMan_PVD2(...) : EditWindow(*data.DAT_PVD, "ID_PVD") { ... controls ... }
//       bool checkRecord() override;                   // each check with its message
//       void mirrorCopy(int key, DatasetState state) override {
//           MirrorSave(connection(), SupplierMirror, key, state, true);
//       }
//   };
//
// A window whose "&Aceptar" is not a record save (a line dialog posting into
// a document's working set) overrides cmdAceptarClick().
class EditWindow : public tallora::ui::ChildWindow {
    Q_OBJECT
public:
    explicit EditWindow(tallora::data::Dataset& dataset, QWidget* parent = nullptr);
    // A record editor whose saved row the list finds again by `keyColumn`.
    EditWindow(tallora::data::Dataset& dataset, QString keyColumn, QWidget* parent = nullptr);

    tallora::data::Dataset& dataset() const { return dataset_; }
    tallora::data::Connection& connection() const;
    QFormLayout* fields() const { return fields_; }
    QPushButton* cmdAceptar;
    QPushButton* cmdCancelar;

    // The rights "&Aceptar" needs (RightsCheck), checked at each click.
    void requireRights(RightsCheck mayAct) { mayAct_ = std::move(mayAct); }
    bool hasRequiredRights() const { return bool(mayAct_); }
    // For the editors it opens itself (a sub-form of its record).
    const RightsCheck& rightsCheck() const { return mayAct_; }
    // Whether the window may act now: the rights read again, or true when
    // none were required.
    bool mayAct() const { return !mayAct_ || mayAct_(); }

    // The record save above; "&Aceptar" runs it when mayAct().
    virtual void cmdAceptarClick();
    void cmdCancelarClick() { close(); }

protected:
    // A row of the user log (DAT_SMOD) written with a save.
    struct UserLogRow {
        int user = 0;
        QString action;
    };

    // The checks before a save, in their order, each with its message; false stops it.
    virtual bool checkRecord() { return true; }
    // Inside the save's transaction, before the record is posted.
    virtual void beforePost(tallora::data::DatasetState state) { Q_UNUSED(state); }
    // Inside the save's transaction, after the post: what the record carries
    // along (journal entries, ledger rows, rows under it).
    virtual void postEntries(int key, tallora::data::DatasetState state) {
        Q_UNUSED(key);
        Q_UNUSED(state);
    }
    // Inside the save's transaction: the copy into the mirror database (the
    // record's declared DocumentMirror saved with MirrorSave). None by default.
    virtual void mirrorCopy(int key, tallora::data::DatasetState state) {
        Q_UNUSED(key);
        Q_UNUSED(state);
    }
    // From mirrorCopy(), for a record nothing else in the save writes to
    // after its post: the key MirrorSave returned, which the record's IDC_DOC
    // holds now. The saved row takes it as stored, and is not read again
    // after the commit unless it may stand elsewhere in the list's order.
    // Returns whether the row holds it (false: it is read again).
    bool keepTwinKey(int twin);
    // Whether the save's last keepTwinKey() left the row holding the twin's
    // key: an editor that reads its row again after the save itself skips it.
    bool keptTwinKey() const { return twinKept_; }
    // Inside the save's transaction, last: the user-log row of this save, or none.
    virtual std::optional<UserLogRow> logRow(int key, tallora::data::DatasetState state) const {
        Q_UNUSED(key);
        Q_UNUSED(state);
        return std::nullopt;
    }
    // After the commit and the list's requery, before the window closes.
    virtual void afterSave(int key) { Q_UNUSED(key); }
    // The unit of work, inside the transaction: beforePost(), the post,
    // postEntries(), mirrorCopy(), the log row. Returns the record's key (0
    // without a key column). A record saved by a routine of its own overrides it.
    virtual int saveRecord();

private:
    tallora::data::Dataset& dataset_;
    QString keyColumn_;
    QFormLayout* fields_;
    RightsCheck mayAct_;
    bool twinKept_ = false; // keepTwinKey() in this run of the save
};

class SearchWindow : public tallora::ui::ChildWindow {
    Q_OBJECT
public:
    SearchWindow(const QString& caption, const QString& label, QWidget* parent = nullptr);

    QLabel* lblBuscar;   // the value's label
    QLineEdit* txtValor; // digits only unless the form says otherwise
    QPushButton* cmdBuscar;

    virtual void cmdBuscarClick() = 0;

protected:
    // For a search with more controls (criteria, a grid of results): the
    // window's rows from top to bottom, the value row first; and that row,
    // lblBuscar, txtValor and cmdBuscar. The form sizes the window again.
    QVBoxLayout* rows() const { return rows_; }
    QHBoxLayout* valueRow() const { return valueRow_; }

private:
    QVBoxLayout* rows_;
    QHBoxLayout* valueRow_;
};

// "Buscar - <X>" by a number: moves `dataset` to the first row whose `field`
// equals the number typed, a 32-bit key (Int32) or a code of up to 19 digits
// (Int64). Nothing happens while the dataset is being edited or the box is
// empty; a number not found, or too large for its kind, leaves the row where
// it is.
//
//   auto* search = new CodeSearchWindow("Buscar - Diario", "ID. Diario:", dataset(), "ID_DRO",
//                                       CodeSearchWindow::Kind::Int32);
//   search->setObjectName("frmBus_DRO");
//   openChild(search);
class CodeSearchWindow : public SearchWindow {
    Q_OBJECT
public:
    enum class Kind { Int32, Int64 };
    CodeSearchWindow(const QString& caption, const QString& label, tallora::data::Dataset& dataset,
                     const QString& field, Kind kind, QWidget* parent = nullptr);

    void cmdBuscarClick() override;

    // The information shown when "&Buscar" is pressed while the dataset is
    // being edited ("En este momento no se puede realizar la Busqueda");
    // none by default, and the search then does nothing.
    void setBusyMessage(const QString& message) { busyMessage_ = message; }

private:
    QPointer<tallora::data::Dataset> dataset_;
    QString field_;
    Kind kind_;
    QString busyMessage_;
};

// "Buscar - <X>" with "Buscar por:": each way of searching has its caption,
// the label of its value, whether the value is a number, and its query. The
// query runs as the value is typed (an empty number runs none): a number is
// bound to the query's one `?`; a text is bound to each `?` as a LIKE
// pattern that finds it anywhere, its wildcards escaped (the query writes
// "LIKE ? ESCAPE '!'"). "&Seleccionar", or Enter or a double click in the
// grid, hands the current row to `selected` when a row was found; `selected`
// returns whether the window closes. In the grid Shift+Tab goes back to the
// value and Ctrl+Tab to "&Seleccionar".
//
//   auto* search = new ChoiceSearchWindow(
//       "Buscar - Proveedor", db,
//       {{"ID. Proveedor", "ID. Proveedor:", true, "SELECT ... WHERE ID_PVD = ?"},
//        {"Datos del Proveedor", "Datos del Proveedor:", false,
//         "SELECT ... WHERE NOM_PVD LIKE ? ESCAPE '!' OR DCL_PVD LIKE ? ESCAPE '!'"}},
//       {{"ID_PVD", "ID#", 50}, {"NOM_PVD", "Nombre", 220}}, 1);
//   search->selected = [](tallora::data::Dataset& row) { ...; return true; };
class ChoiceSearchWindow : public SearchWindow {
    Q_OBJECT
public:
    struct Way {
        QString caption;
        QString label;
        bool number = false;
        QString sql;
    };
    ChoiceSearchWindow(const QString& caption, tallora::data::Connection& connection,
                       QList<Way> ways, const QList<tallora::data::GridColumn>& columns,
                       int defaultWay = 0, QWidget* parent = nullptr);
    ~ChoiceSearchWindow() override;

    QComboBox* cbxBuscarpor;
    tallora::ui::Grid* grdDatos;
    QPushButton* cmdSeleccionar;
    QPushButton* cmdCancelar;

    std::function<bool(tallora::data::Dataset& row)> selected;

    void cbxBuscarporChange();
    void cmdBuscarClick() override;
    void cmdSeleccionarClick();
    tallora::data::Dataset& results() const { return *results_; }

private:
    QList<Way> ways_;
    std::unique_ptr<tallora::data::Dataset> results_;
};

// "Buscar - <X>" of a document list: "Buscar por:" chooses a way, each the
// number typed (1 to 999999999, Enter searches) or the current row of one of
// the party grids of "Relacionate:" (all customers, salesmen or suppliers),
// compared with one column of the documents. "&Buscar" lists the documents
// found under "Resultados" (captioned by the way while it is chosen);
// "&Seleccionar", or a double click, moves the list's dataset to the one
// chosen: "No hay resultados para seleccionar" when none was found, "En este
// momento no se puede realizar la Busqueda" while the list's row is edited.
//
//   TfrmBus_REC(ReceivablesContext main, Dataset& receipts)
//       : PartySearchWindow(main.connection(), receipts, {
//             .objectName = "frmBus_REC", .caption = "Buscar - Recibo", .size = {520, 440},
//             .numberLabel = "ID. Recibo:",
//             .ways = {{"ID. Recibo", "DAT_REC.ID_REC"},
//                      {"Cliente", "DAT_REC.COD_CLT", 0, "Cliente:"}, ...},
//             .parties = {{"SELECT ID_CLT, NOM_CLT FROM DAT_CLT ORDER BY NOM_CLT", "ID_CLT",
//                          {{"ID_CLT", "ID#", 60}, {"NOM_CLT", "Nombre", 300}}}, ...},
//             .resultsSql = "SELECT DAT_REC.ID_REC, ... FROM DAT_REC ... WHERE ",
//             .orderBy = "DAT_REC.ID_REC", .keyColumn = "ID_REC", .resultColumns = {...}}) {}
class PartySearchWindow : public SearchWindow {
    Q_OBJECT
public:
    struct Way {
        QString caption = {};      // the item of "Buscar por:"
        QString column = {};       // the documents' column compared, qualified: "DAT_REC.COD_CLT"
        int party = -1;            // the party grid that gives the value; -1: the number typed
        QString resultsTitle = {}; // the caption of "Resultados" while chosen; empty: "Resultados"
        QString numberLabel = {};  // the number's label while chosen; empty: the shape's
    };
    struct Party {
        QString sql = {};       // every row, in the order shown
        QString keyColumn = {}; // ID_CLT: its value is compared
        QList<tallora::data::GridColumn> columns = {};
    };
    struct Shape {
        QString objectName = {};
        QString caption = {};
        QSize size = {};
        bool fixedSize = false;
        QString numberLabel = {};
        QList<Way> ways = {};
        QList<Party> parties = {};
        QString resultsSql = {}; // the documents' statement up to a condition: "... WHERE "
        QString orderBy = {};
        QString keyColumn = {}; // of the results and of the list
        QList<tallora::data::GridColumn> resultColumns = {};
    };
    // The grids the searches share: every customer, salesman or supplier by name.
    static Party Customers();
    static Party Salesmen();
    static Party Suppliers();

    PartySearchWindow(tallora::data::Connection& connection, tallora::data::Dataset& list,
                      Shape shape, QWidget* parent = nullptr);
    ~PartySearchWindow() override;

    QComboBox* cbxBuscarpor;
    QGroupBox* grpRelacionate;
    QList<tallora::ui::Grid*> partyGrids;
    QGroupBox* grpResultados;
    tallora::ui::Grid* grdDatos;
    QPushButton* cmdSeleccionar;

    void cbxBuscarporChange();
    void cmdBuscarClick() override;
    void cmdSeleccionarClick();

    tallora::data::Dataset& party(int index) const { return *parties_.at(index); }
    tallora::data::Dataset& results() const { return *results_; }

private:
    QPointer<tallora::data::Dataset> list_;
    Shape shape_;
    std::vector<std::unique_ptr<tallora::data::Dataset>> parties_;
    std::unique_ptr<tallora::data::Dataset> results_;
};
