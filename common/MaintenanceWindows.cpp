/*
 * Builds the windows that list, edit, delete and look up the rows of a dataset. A list and the
 * editor it opens share one dataset and its cursor: the list puts the row in edit first, then the
 * editor posts or cancels that same row. Saves and deletions run inside a retried transaction, so
 * their steps may run more than once. The search windows either move the cursor of the list's
 * dataset, which they refuse to do while a row is being edited, or query a dataset of their own
 * and hand the chosen row to a callback.
 */
#include "common/MaintenanceWindows.h"

#include "common/NamedMasters.h"

#include "common/SIS_SMOD.h"
#include "common/SearchPattern.h"
#include "data/Dataset.h"
#include "data/Transaction.h"
#include "ui/Dialogs.h"
#include "ui/Geometry.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QRandomGenerator>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

using namespace tallora;

// Climbs the parents starting with the window itself; null when the window is null or stands in no
// MDI area.
QMdiArea* mdiAreaOf(QWidget* window) {
    for (QWidget* w = window; w; w = w->parentWidget())
        if (auto* area = qobject_cast<QMdiArea*>(w))
            return area;
    return nullptr;
}

void showBeside(QWidget* window, ui::ChildWindow* child) {
    if (QMdiArea* area = mdiAreaOf(window))
        area->addSubWindow(child);
    // addSubWindow does not show what it adds, so this call is needed in both cases; without an
    // area the child opens by itself.
    child->show();
}

// The dataset is borrowed here, not owned: the null pointer passed on leaves ownDataset_ empty,
// and the caller's dataset must outlive the window. This constructor also sizes the window and
// binds the grid; the one that takes a connection leaves both to its caller.
ListWindow::ListWindow(const QString& caption, data::Dataset& dataset,
                       const QList<data::GridColumn>& columns, QWidget* parent)
    : ListWindow(caption, std::unique_ptr<data::Dataset>(), dataset, parent) {
    setClientSize(620, 360);
    grdDatos->setDataset(dataset, columns);
}

ListWindow::ListWindow(const QString& caption, data::Connection& connection, QWidget* parent)
    : ListWindow(caption, std::make_unique<data::Dataset>(connection), parent) {}

// Passing own by rvalue reference is what makes *own valid in the same call: std::move is a mere
// cast, and the pointer is emptied later, in the target's initialisers. With a parameter taken by
// value, *own could be read after the move.
ListWindow::ListWindow(const QString& caption, std::unique_ptr<data::Dataset>&& own,
                       QWidget* parent)
    : ListWindow(caption, std::move(own), *own, parent) {}

// The other three constructors end here. Moving own does not move the dataset it points to, so the
// reference stays good whether the dataset is owned or borrowed.
ListWindow::ListWindow(const QString& caption, std::unique_ptr<data::Dataset>&& own,
                       data::Dataset& dataset, QWidget* parent)
    : ChildWindow(parent), ownDataset_(std::move(own)), dataset_(dataset) {
    setWindowTitle(caption);
    grdDatos = new ui::Grid;
    grdDatos->setObjectName(QStringLiteral("grdDatos"));
    ppmDatos = new QMenu(this);
    grdDatos->setContextMenuPolicy(Qt::CustomContextMenu);
    // The signal gives the point in viewport coordinates, hence the mapping from the viewport and
    // not from the grid, whose headers would shift the menu.
    connect(grdDatos, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { ppmDatos->popup(grdDatos->viewport()->mapToGlobal(at)); });

    auto navigation = [this](const QString& text, const QString& tip, const char* name,
                             void (ListWindow::*handler)()) {
        auto* b = new QPushButton(text);
        b->setObjectName(QString::fromLatin1(name));
        b->setToolTip(tip);
        b->setFixedWidth(30);
        connect(b, &QPushButton::clicked, this, handler);
        return b;
    };
    cmdPrimero = navigation(QStringLiteral("|<"), QStringLiteral("Primero"), "cmdPrimero",
                            &ListWindow::cmdPrimeroClick);
    cmdAnterior = navigation(QStringLiteral("<"), QStringLiteral("Anterior"), "cmdAnterior",
                             &ListWindow::cmdAnteriorClick);
    cmdSiguiente = navigation(QStringLiteral(">"), QStringLiteral("Siguiente"), "cmdSiguiente",
                              &ListWindow::cmdSiguienteClick);
    cmdUltimo = navigation(QStringLiteral(">|"), QStringLiteral("Ultimo"), "cmdUltimo",
                           &ListWindow::cmdUltimoClick);

    // While buttons_ is not null the layout arranges the window; addButton tests it to choose
    // between the layout and the resize rule.
    buttons_ = new QHBoxLayout;
    for (QPushButton* b : {cmdPrimero, cmdAnterior, cmdSiguiente, cmdUltimo})
        buttons_->addWidget(b);
    // The stretch stands before any button added later, so those gather at the right and the four
    // navigation buttons stay at the left.
    buttons_->addStretch();
    auto* layout = new QVBoxLayout(body());
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(grdDatos, 1);
    layout->addLayout(buttons_);
}

// Defined here, where Dataset is a complete type, as the unique_ptr needs in order to delete it.
ListWindow::~ListWindow() = default;

void ListWindow::cmdPrimeroClick() {
    dataset_.first();
}

void ListWindow::cmdAnteriorClick() {
    dataset_.prior();
}

void ListWindow::cmdSiguienteClick() {
    dataset_.next();
}

void ListWindow::cmdUltimoClick() {
    dataset_.last();
}

// Changes the window from the layout to a rule that places the widgets by hand. The rule must not
// be empty, as it is called at once to arrange what is already there; from then on resizeEvent and
// addButton call it. A second rule may replace the first: there is then no layout left, and
// deleting null does nothing.
void ListWindow::setResizeRule(std::function<void()> rule) {
    resizeRule_ = std::move(rule);
    // The widgets stay on body(); only their arrangement goes.
    delete body()->layout();
    // The button row was nested in the deleted layout and went with it; a null pointer also sends
    // addButton to the rule.
    buttons_ = nullptr;
    resizeRule_();
}

void ListWindow::useBottomButtonsRule() {
    setResizeRule([this] { placeGridAndBottomButtons(); });
}

// The three distances are captured by value because the rule outlives this call and runs again at
// each resize.
void ListWindow::useBottomButtonsRule(int gridShorter, int buttonsAbove, int lastFromRight) {
    setResizeRule(
        [=, this] { placeGridAndBottomButtons(gridShorter, buttonsAbove, lastFromRight); });
}

// On the window's outer size, as the lists always measured it.
void ListWindow::placeGridAndBottomButtons(int gridShorter, int buttonsAbove, int lastFromRight) {
    const int h = height();
    const int w = width();
    const QMargins frame = contentsMargins();
    // The width is the outer one less the frame. Both sizes stop at 0, since a window smaller than
    // gridShorter would otherwise give a negative height.
    grdDatos->setGeometry(0, 0, std::max(0, w - frame.left() - frame.right()),
                          std::max(0, h - gridShorter));
    // Each button is 30 wide with a gap of 2, so the four start at 8, 40, 72 and 104.
    int left = 8;
    for (QPushButton* b : {cmdPrimero, cmdAnterior, cmdSiguiente, cmdUltimo}) {
        b->setGeometry(left, h - buttonsAbove, 30, 25);
        left += b->width() + 2;
    }
    // The last action button starts lastFromRight from the right edge and the earlier ones step
    // left by 81, that is 75 of width and 6 of gap. With a width of 640, lastFromRight 90 and two
    // buttons, the first starts at 640 - 90 - 81 = 469 and the second at 550.
    for (qsizetype i = 0; i < actions_.size(); ++i)
        actions_[i]->setGeometry(w - lastFromRight - 81 * int(actions_.size() - 1 - i),
                                 h - buttonsAbove, 75, 25);
}

void ListWindow::resizeEvent(QResizeEvent* event) {
    ChildWindow::resizeEvent(event);
    // Empty until setResizeRule is called; before that the layout follows the size by itself.
    if (resizeRule_)
        resizeRule_();
}

// The right is asked at the click, not when the button is made, so a change of rights counts
// without building the window again.
QPushButton* ListWindow::addButton(const QString& caption, std::function<void()> handler) {
    auto* b = new QPushButton(caption, body());
    connect(b, &QPushButton::clicked, this, [this, handler = std::move(handler)] {
        if (mayAct())
            handler();
    });
    // Appended before the rule runs, because the rule places the buttons from this list. Under a
    // rule a new button takes the rightmost place and the earlier ones move 81 to the left, so all
    // are placed again.
    actions_.append(b);
    if (buttons_)
        buttons_->addWidget(b);
    else
        resizeRule_();
    return b;
}

QAction* ListWindow::addPopupItem(const QString& caption, std::function<void()> handler) {
    QAction* item = ppmDatos->addAction(caption);
    connect(item, &QAction::triggered, this, std::move(handler));
    return item;
}

// An editor that has no required rights of its own takes those of the list; one that declares its
// own keeps them, and a child that is not an EditWindow is left as it is. The opener is set before
// the editor is shown.
void ListWindow::openEditor(ui::ChildWindow* editor, const QString& caption) {
    if (auto* edit = qobject_cast<EditWindow*>(editor); edit && !edit->hasRequiredRights())
        edit->requireRights(mayAct_);
    editor->setWindowTitle(caption);
    editor->setOpener(this, &dataset_);
    showBeside(this, editor);
    // Over the list, a little down and to the right, and whole inside the area.
    ui::moveInsideArea(editor, pos() + QPoint(60, 40));
}

// Puts the row in edit before make() runs, so the editor's constructor finds it ready, with the
// values initialise gave it. If either function throws, the row is cancelled and the exception
// goes on to the caller; otherwise the list's row would stay in edit with no window to finish it.
ui::ChildWindow* ListWindow::openRowEditor(bool isNew,
                                           const std::function<void(data::Dataset&)>& initialise,
                                           const std::function<ui::ChildWindow*()>& make,
                                           const QString& caption) {
    ui::ChildWindow* editor = nullptr;
    if (isNew)
        dataset_.append();
    else
        dataset_.edit();
    try {
        if (initialise)
            initialise(dataset_);
        editor = make();
    } catch (...) {
        // An editor that failed part way may have cancelled the row itself.
        if (dataset_.isEditing())
            dataset_.cancel();
        throw;
    }
    openEditor(editor, caption);
    return editor;
}

// Returns false when the user declines; a failed deletion throws instead. With ByDataset, removals
// clears what hangs from the row and the dataset then deletes the row itself; with ByRemovals, the
// function must delete the row too.
bool ListWindow::deleteCurrentRow(const QString& question,
                                  const std::function<void(data::Connection&)>& removals,
                                  RowRemoval removal) {
    if (!ui::confirm(question, this))
        return false;
    data::Connection& db = dataset_.connection();
    try {
        // The block may run again after a deadlock, so removals should do its work through db and
        // leave nothing behind in variables that a second run would count twice.
        data::Transaction::retrying(db, [&] {
            if (removals)
                removals(db);
            if (removal == RowRemoval::ByDataset)
                dataset_.remove();
        });
    } catch (...) {
        // The row may have left the dataset inside the undone transaction.
        dataset_.requery();
        throw;
    }
    // The dataset did not make this deletion itself and still holds the row; it is read again once
    // the transaction is over.
    if (removal == RowRemoval::ByRemovals)
        dataset_.requery();
    return true;
}

void ListWindow::openChild(ui::ChildWindow* child) {
    showBeside(this, child);
}

// Without a key column the save works with key 0: the hooks receive 0 and the row is not read
// again afterwards.
EditWindow::EditWindow(data::Dataset& dataset, QWidget* parent)
    : EditWindow(dataset, QString(), parent) {}

EditWindow::EditWindow(data::Dataset& dataset, QString keyColumn, QWidget* parent)
    : ChildWindow(parent), dataset_(dataset), keyColumn_(std::move(keyColumn)) {
    fields_ = new QFormLayout;
    cmdAceptar = new QPushButton(QStringLiteral("&Aceptar"));
    cmdAceptar->setObjectName(QStringLiteral("cmdAceptar"));
    cmdCancelar = new QPushButton(QStringLiteral("&Cancelar"));
    cmdCancelar->setObjectName(QStringLiteral("cmdCancelar"));
    // What the boxes show is what is saved: a refused amount, or a code not
    // yet looked up, is dealt with before the window's own checks.
    ui::ConnectAccept(cmdAceptar, *this, [this] {
        // Asked at the click, as in the list's buttons, and before any check or save begins.
        if (mayAct())
            cmdAceptarClick();
    });
    connect(cmdCancelar, &QPushButton::clicked, this, &EditWindow::cmdCancelarClick);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdAceptar);
    buttons->addWidget(cmdCancelar);
    auto* layout = new QVBoxLayout(body());
    layout->addLayout(fields_);
    layout->addStretch();
    layout->addLayout(buttons);
}

data::Connection& EditWindow::connection() const {
    return dataset_.connection();
}

// Checks, saves, lets the window react and closes. A false from checkRecord, or an exception from
// the save, leaves the window open, since afterSave and close are not reached.
void EditWindow::cmdAceptarClick() {
    if (!checkRecord())
        return;
    // The record, what it carries along, its twin and the log row: one unit
    // of work. A failure undoes it and the dataset is back in edit with what
    // was typed, on its row; that is also what lets a save that met another
    // program's in a deadlock run again as it stands.
    int key = 0;
    {
        // The window's controls show the record once it is saved (or back
        // as it was typed), not at each post and edit of the save.
        const ui::FieldLink::Hold hold(dataset_);
        // twinKept_ is cleared inside the block because an attempt that was undone may have set
        // it. The named masters are locked before the record is written, in the same transaction,
        // so they hold until it ends.
        key = data::Transaction::retrying(connection(), [this] {
            twinKept_ = false;
            // A customer, supplier, article... the record names that another user
            // deleted meanwhile refuses the save; one deleted later waits for it.
            LockNamedMasters(connection(), dataset_);
            return saveRecord();
        });
        if (!keyColumn_.isEmpty()) {
            // The copy may have written the twin's key into the row: unless it
            // said which, read that row again, the list around it as it is.
            // Reading again stays on the saved row; look for it only if it did not.
            if (!twinKept_)
                dataset_.refreshRow();
            if (dataset_.field(keyColumn_).asInt() != key)
                dataset_.locate(keyColumn_, key);
        }
    }
    // Runs after the inner block, whose end releases the hold on the controls, and with the
    // dataset already on the saved row.
    afterSave(key);
    close();
}

// Meant for the copy step of a save: true tells cmdAceptarClick that the row already carries the
// twin's key and need not be read again. A call made before the save has no effect, as every
// attempt starts by clearing the flag.
bool EditWindow::keepTwinKey(int twin) {
    twinKept_ = dataset_.setStoredValue(QStringLiteral("IDC_DOC"), twin);
    return twinKept_;
}

int EditWindow::saveRecord() {
    // Taken before the post, which ends the edit; the later steps need it to tell a new record
    // from a changed one.
    const data::DatasetState state = dataset_.state();
    beforePost(state);
    dataset_.post();
    // Read after the post, so that a key given to a new row by the save itself is the one passed
    // on.
    const int key = keyColumn_.isEmpty() ? 0 : dataset_.field(keyColumn_).asInt();
    // These steps run in the transaction of the post, so an exception from any of them undoes the
    // record as well. An empty logRow means that nothing is logged.
    postEntries(key, state);
    mirrorCopy(key, state);
    if (const std::optional<UserLogRow> log = logRow(key, state))
        WriteUserLog(connection(), log->user, log->action);
    return key;
}

SearchWindow::SearchWindow(const QString& caption, const QString& label, QWidget* parent)
    : ChildWindow(parent) {
    setWindowTitle(caption);
    setFixedClientSize(260, 70);
    txtValor = new QLineEdit;
    txtValor->setObjectName(QStringLiteral("txtValor"));
    // Digits alone, with no sign, up to the 19 of the largest 64-bit number. The pattern limits
    // the length, not the value: 9999999999999999999 can be typed and is turned away later, when
    // the conversion fails.
    txtValor->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9]{0,19}")), txtValor));
    cmdBuscar = new QPushButton(QStringLiteral("&Buscar"));
    cmdBuscar->setObjectName(QStringLiteral("cmdBuscar"));
    connect(cmdBuscar, &QPushButton::clicked, this, [this] { cmdBuscarClick(); });
    // Qt emits returnPressed just for text the validator accepts. This pattern accepts an empty
    // box, so cmdBuscarClick has to deal with empty text.
    connect(txtValor, &QLineEdit::returnPressed, this, [this] { cmdBuscarClick(); });
    lblBuscar = new QLabel(label);
    // Both layouts are kept so that derived windows can insert their own widgets around the value
    // box.
    valueRow_ = new QHBoxLayout;
    valueRow_->addWidget(lblBuscar);
    valueRow_->addWidget(txtValor, 1);
    valueRow_->addWidget(cmdBuscar);
    rows_ = new QVBoxLayout(body());
    rows_->addLayout(valueRow_);
}

CodeSearchWindow::CodeSearchWindow(const QString& caption, const QString& label,
                                   data::Dataset& dataset, const QString& field, Kind kind,
                                   QWidget* parent)
    : SearchWindow(caption, label, parent), dataset_(&dataset), field_(field), kind_(kind) {}

// Moves the list's cursor to the code and stays open for another search. Empty text or a missing
// dataset does nothing; a row in edit stops the search too, with a message if one was set.
void CodeSearchWindow::cmdBuscarClick() {
    // While the list's row is being edited the cursor stays where it is.
    if (dataset_ && dataset_->isEditing() && !busyMessage_.isEmpty())
        ui::info(busyMessage_, this);
    if (!dataset_ || dataset_->isEditing() || txtValor->text().isEmpty())
        return;
    bool isNumber = false;
    QVariant code;
    // The conversion reports overflow through isNumber: 3000000000 does not fit Int32, whose limit
    // is 2147483647, and is ignored, while the 64-bit kind searches for it.
    if (kind_ == Kind::Int32)
        code = txtValor->text().toInt(&isNumber);
    else
        code = txtValor->text().toLongLong(&isNumber);
    if (isNumber)
        dataset_->locate(field_, code);
}

ChoiceSearchWindow::ChoiceSearchWindow(const QString& caption, data::Connection& connection,
                                       QList<Way> ways, const QList<data::GridColumn>& columns,
                                       int defaultWay, QWidget* parent)
    : SearchWindow(caption, QString(), parent), ways_(std::move(ways)),
      results_(std::make_unique<data::Dataset>(connection)) {
    cbxBuscarpor = new QComboBox;
    cbxBuscarpor->setObjectName(QStringLiteral("cbxBuscarpor"));
    for (const Way& way : ways_)
        cbxBuscarpor->addItem(way.caption);
    auto* choice = new QHBoxLayout;
    choice->addWidget(new QLabel(QStringLiteral("Buscar por:")));
    choice->addWidget(cbxBuscarpor, 1);
    rows()->insertLayout(0, choice);
    // The first query finds nothing: the grid knows its columns from the start.
    results_->openQuery(
        QStringLiteral("SELECT * FROM (%1) AS found WHERE 1 = 0").arg(ways_.value(0).sql),
        {.params = QVariantList(ways_.value(0).sql.count(QLatin1Char('?')), 0)});
    grdDatos = new ui::Grid(*results_, columns);
    grdDatos->setObjectName(QStringLiteral("grdDatos"));
    rows()->addWidget(grdDatos, 1);
    cmdSeleccionar = new QPushButton(QStringLiteral("&Seleccionar"));
    cmdSeleccionar->setObjectName(QStringLiteral("cmdSeleccionar"));
    cmdCancelar = new QPushButton(QStringLiteral("&Cancelar"));
    cmdCancelar->setObjectName(QStringLiteral("cmdCancelar"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdSeleccionar);
    buttons->addWidget(cmdCancelar);
    rows()->addLayout(buttons);
    setFixedClientSize(520, 340);

    connect(cbxBuscarpor, &QComboBox::currentIndexChanged, this,
            &ChoiceSearchWindow::cbxBuscarporChange);
    // Searches at every change of the text, not just on the button or Enter.
    connect(txtValor, &QLineEdit::textChanged, this, [this] { cmdBuscarClick(); });
    connect(cmdSeleccionar, &QPushButton::clicked, this, &ChoiceSearchWindow::cmdSeleccionarClick);
    connect(cmdCancelar, &QPushButton::clicked, this, &QWidget::close);
    connect(grdDatos, &ui::Grid::rowChosen, this, &ChoiceSearchWindow::cmdSeleccionarClick);
    grdDatos->setTabTargets(txtValor, cmdSeleccionar);
    cbxBuscarpor->setCurrentIndex(defaultWay);
    // Called by hand because setCurrentIndex emits nothing when defaultWay is 0, the index the box
    // already has after being filled. For another index the handler has just run, and the second
    // run sets the same things.
    cbxBuscarporChange();
}

ChoiceSearchWindow::~ChoiceSearchWindow() = default;

void ChoiceSearchWindow::cbxBuscarporChange() {
    const Way way = ways_.value(cbxBuscarpor->currentIndex());
    lblBuscar->setText(way.label);
    // Letters typed for a text way must not remain under a digits-only one. If there was text,
    // clearing it fires textChanged and so cmdBuscarClick, with the new way already current.
    txtValor->clear();
    // Nine digits at most, 999999999, fit an int, so the toInt in cmdBuscarClick cannot overflow.
    // Null lifts the restriction for text ways, including the digits pattern set by the base
    // window.
    txtValor->setValidator(way.number
                               ? new QRegularExpressionValidator(
                                     QRegularExpression(QStringLiteral("[0-9]{0,9}")), txtValor)
                               : nullptr);
    txtValor->setFocus();
}

void ChoiceSearchWindow::cmdBuscarClick() {
    const Way way = ways_.value(cbxBuscarpor->currentIndex());
    const QString text = txtValor->text();
    // An empty number box would convert to 0 and search for that; a text way does search with
    // empty text.
    if (way.number && text.isEmpty())
        return;
    // The same value goes to every placeholder: a query that compares two columns with two
    // question marks gets the pattern twice.
    const QVariant bound = way.number ? QVariant(text.toInt()) : QVariant(ContainsPattern(text));
    results_->openQuery(way.sql, {.params = QVariantList(way.sql.count(QLatin1Char('?')), bound)});
}

void ChoiceSearchWindow::cmdSeleccionarClick() {
    if (!results_->isOpen() || results_->isEmpty() || !selected)
        return;
    // The callback decides: true closes the window, false leaves it open for another choice. The
    // dataset belongs to this window, so the callback should copy what it needs from the current
    // row.
    if (selected(*results_))
        close();
}

// The base is initialised first, while shape is still whole; shape_ then takes it by move, which
// is why the body reads shape_ alone.
PartySearchWindow::PartySearchWindow(data::Connection& connection, data::Dataset& list, Shape shape,
                                     QWidget* parent)
    : SearchWindow(shape.caption, shape.numberLabel, parent), list_(&list),
      shape_(std::move(shape)), results_(std::make_unique<data::Dataset>(connection)) {
    setObjectName(shape_.objectName);
    if (shape_.fixedSize) {
        setFixedClientSize(shape_.size.width(), shape_.size.height());
    } else {
        setWindowFlags(Qt::SubWindow);
        setClientSize(shape_.size.width(), shape_.size.height());
    }
    // Replaces the base's pattern; the upper limit fits an int. Empty text is not acceptable to
    // this validator, so Enter on an empty box emits nothing, but the button still reaches
    // cmdBuscarClick.
    txtValor->setValidator(new QIntValidator(1, 999999999, txtValor));
    cbxBuscarpor = new QComboBox;
    cbxBuscarpor->setObjectName(QStringLiteral("cbxBuscarpor"));
    for (const Way& way : shape_.ways)
        cbxBuscarpor->addItem(way.caption);
    valueRow()->insertWidget(0, new QLabel(QStringLiteral("Buscar por:")));
    valueRow()->insertWidget(1, cbxBuscarpor);

    grpRelacionate = new QGroupBox(QStringLiteral("Relacionate:"));
    grpRelacionate->setObjectName(QStringLiteral("grpRelacionate"));
    auto* related = new QVBoxLayout(grpRelacionate);
    for (const Party& party : shape_.parties) {
        // One position serves shape_.parties, parties_ and partyGrids, and a way's party is that
        // position, so the three must grow together. The reference rows is good for this turn of
        // the loop, as the container may move its pointers when it grows; the datasets themselves
        // stay where the grids refer to them.
        auto& rows = parties_.emplace_back(std::make_unique<data::Dataset>(connection));
        rows->openQuery(party.sql);
        auto* grid = new ui::Grid(*rows, party.columns);
        related->addWidget(grid);
        partyGrids << grid;
    }
    // resultsSql must end where a condition can follow directly, such as "WHERE " with its space:
    // here 1 = 0 is added to get the columns without rows, and cmdBuscarClick adds the real
    // condition.
    results_->openQuery(shape_.resultsSql + QStringLiteral("1 = 0"));
    grdDatos = new ui::Grid(*results_, shape_.resultColumns);
    grdDatos->setObjectName(QStringLiteral("grdDatos"));
    grpResultados = new QGroupBox(QStringLiteral("Resultados"));
    grpResultados->setObjectName(QStringLiteral("grpResultados"));
    auto* found = new QVBoxLayout(grpResultados);
    found->addWidget(grdDatos);
    cmdSeleccionar = new QPushButton(QStringLiteral("&Seleccionar"));
    cmdSeleccionar->setObjectName(QStringLiteral("cmdSeleccionar"));
    rows()->addWidget(grpRelacionate);
    rows()->addWidget(grpResultados);
    rows()->addWidget(cmdSeleccionar, 0, Qt::AlignRight);

    connect(cbxBuscarpor, &QComboBox::currentIndexChanged, this,
            &PartySearchWindow::cbxBuscarporChange);
    connect(cmdSeleccionar, &QPushButton::clicked, this, &PartySearchWindow::cmdSeleccionarClick);
    connect(grdDatos, &ui::Grid::rowChosen, this, &PartySearchWindow::cmdSeleccionarClick);
    // The box was filled before its signal was connected, so the first way is applied by hand.
    cbxBuscarporChange();
}

PartySearchWindow::~PartySearchWindow() = default;

// In this and the next two, the key column must be among those selected, because cmdBuscarClick
// reads it as an integer from the party's current row.
PartySearchWindow::Party PartySearchWindow::Customers() {
    return {QStringLiteral("SELECT ID_CLT, NOM_CLT FROM DAT_CLT ORDER BY NOM_CLT"),
            QStringLiteral("ID_CLT"),
            {{"ID_CLT", "ID#", 60}, {"NOM_CLT", "Nombre", 300}}};
}

PartySearchWindow::Party PartySearchWindow::Salesmen() {
    return {QStringLiteral("SELECT ID_VND, NOM_VND FROM DAT_VND ORDER BY NOM_VND"),
            QStringLiteral("ID_VND"),
            {{"ID_VND", "ID#", 60}, {"NOM_VND", "Nombre", 300}}};
}

PartySearchWindow::Party PartySearchWindow::Suppliers() {
    return {QStringLiteral("SELECT ID_PVD, NOM_PVD FROM DAT_PVD ORDER BY NOM_PVD"),
            QStringLiteral("ID_PVD"),
            {{"ID_PVD", "ID#", 60}, {"NOM_PVD", "Nombre", 300}}};
}

void PartySearchWindow::cbxBuscarporChange() {
    const Way way = shape_.ways.value(cbxBuscarpor->currentIndex());
    // A negative party means a search by number: the value box is enabled and the grids are not.
    // With party -1 the grid at 0 is the one shown; with party 1 the grid at 1 is shown and the
    // others are hidden.
    const bool byNumber = way.party < 0;
    lblBuscar->setText(way.numberLabel.isEmpty() ? shape_.numberLabel : way.numberLabel);
    txtValor->setEnabled(byNumber);
    grpRelacionate->setEnabled(!byNumber);
    // A search by number leaves the first grid in view.
    for (qsizetype i = 0; i < partyGrids.size(); ++i)
        partyGrids[i]->setVisible(i == std::max(way.party, 0));
    grpResultados->setTitle(way.resultsTitle.isEmpty() ? QStringLiteral("Resultados")
                                                       : way.resultsTitle);
}

void PartySearchWindow::cmdBuscarClick() {
    const Way way = shape_.ways.value(cbxBuscarpor->currentIndex());
    QVariant value;
    if (way.party < 0) {
        if (txtValor->text().isEmpty())
            return;
        value = txtValor->text().toInt();
    } else {
        // The value is the key of the row the party's grid stands on; an empty party list has
        // none, so nothing is searched.
        const Party& party = shape_.parties.at(way.party);
        data::Dataset& rows = *parties_.at(way.party);
        if (rows.isEmpty())
            return;
        value = rows.field(party.keyColumn).asInt();
    }
    // The value is bound, but the column and the order are joined as text, so they must be column
    // names fixed in the code. orderBy cannot be empty. With column ID_CLT and customer 25 the
    // text ends in "ID_CLT = ? ORDER BY " plus orderBy, and 25 is the parameter.
    results_->openQuery(shape_.resultsSql + way.column + QStringLiteral(" = ? ORDER BY ") +
                            shape_.orderBy,
                        {.params = {value}});
}

void PartySearchWindow::cmdSeleccionarClick() {
    if (results_->isEmpty()) {
        ui::info(QStringLiteral("No hay resultados para seleccionar"), this);
        return;
    }
    // Moving the cursor would leave the row being edited, so the choice is refused until that edit
    // ends.
    if (!list_ || list_->isEditing()) {
        ui::info(QStringLiteral("En este momento no se puede realizar la Busqueda"), this);
        return;
    }
    // The key column must exist in both the results and the list. The window stays open, so
    // another result can be chosen.
    list_->locate(shape_.keyColumn, results_->field(shape_.keyColumn).asInt());
}
