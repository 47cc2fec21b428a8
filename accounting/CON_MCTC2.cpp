/*
 * Edits one account of the chart and keeps its place in the tree consistent. The superior is typed
 * as a code and looked up at each key; the account found sets CTS_CTC, the level and, below level
 * 1, the class, while leaving the box settles what was typed. On saving, checkRecord works out the
 * sort key, beforePost stores it, postEntries carries level and class down to the descendants, and
 * mirrorCopy repeats the changes in the twins. The calls depend on that order through sortKey_ and
 * changed_. After creating the editor, the caller has to call startNew or startEdit.
 */
#include "accounting/CON_MCTC2.h"

#include "accounting/CON_MEN.h"
#include "accounting/DAT_CON.h"
#include "data/Command.h"
#include "data/DataError.h"
#include "posting/InterDatCom.h"
#include "ui/Dialogs.h"

#include <QKeyEvent>
#include <QRegularExpressionValidator>

namespace tallora::accounting {

using namespace tallora;

// An account's twin refers to its superior's twin.
const DocumentMirror AccountMirror{
    QStringLiteral("DAT_CTC"),
    QStringLiteral("ID_CTC"),
    {{QStringLiteral("CTS_CTC"), QStringLiteral("DAT_CTC"), QString(), QStringLiteral("ID_CTC")}},
    {},
};

// Fills a code with zeros on the right up to 19 digits, so that accounts sort by their leading
// digits: 1101 becomes 1101000000000000000 and comes before 12, which becomes 1200000000000000000.
// Zero and negative codes give no key.
std::optional<qint64> PaddedAccountCode(qint64 code) {
    if (code <= 0)
        return std::nullopt;
    qint64 padded = code;
    while (QString::number(padded).size() < 19) {
        // Tested before multiplying, because a signed overflow is undefined. For 93 the value
        // 930000000000000000 is above the limit of 922337203685477580, so the last step is
        // refused; 92 still fits.
        if (padded > std::numeric_limits<qint64>::max() / 10)
            return std::nullopt; // a code starting with 93 to 99 does not fit
        padded *= 10;
    }
    if (QString::number(padded).size() > 19)
        return std::nullopt;
    return padded;
}

TfrmMan_CTC2::TfrmMan_CTC2(TfrmMen_Con& main, QWidget* parent)
    : EditWindow(*main.data().DAT_CTC, QStringLiteral("ID_CTC"), parent), main_(main) {
    setObjectName(QStringLiteral("frmMan_CTC2"));
    setWindowTitle(QStringLiteral("Catalogo de Cuentas"));
    setFixedClientSize(480, 470);
    TCon_Dat& data = main.data();
    data::Dataset& ctc = dataset();

    txtCodigo = new ui::LineEdit;
    txtCodigo->bind(ctc, "IDN_CTC");
    // 19 digits is the length of the largest qint64, and also the length the sort key is filled up
    // to.
    txtCodigo->setValidator(
        new QRegularExpressionValidator(QRegularExpression("[0-9]{0,19}"), txtCodigo));
    txtCodigo->installEventFilter(this);
    // Neither superior box is bound: the row holds the superior's ID_CTC in CTS_CTC, while the
    // user types and reads its code and name. The event filter connects the two.
    txtBusCuentaSp = new QLineEdit;
    txtBusCuentaSp->setObjectName(QStringLiteral("txtBusCuentaSp"));
    txtBusCuentaSp->installEventFilter(this);
    txtBusCuentaSp2 = new QLineEdit;
    txtBusCuentaSp2->setReadOnly(true);
    auto* superior = new QHBoxLayout;
    superior->addWidget(txtBusCuentaSp, 1);
    superior->addWidget(txtBusCuentaSp2, 2);
    txtNombre = new ui::LineEdit;
    txtNombre->bind(ctc, "NOM_CTC");
    cbxClase = new ui::LookupCombo;
    cbxClase->setList(*data.CTC_CSE, "ID_CSE", "DSC_CSE");
    cbxClase->bind(ctc, "CSE_CTC");
    cbxTipo = new ui::LookupCombo;
    cbxTipo->setList(*data.CTC_TIP, "ID_TCT", "DSC_TCT");
    cbxTipo->bind(ctc, "TIP_CTC");
    txtNivel = new ui::LineEdit;
    txtNivel->bind(ctc, "NIV_CTC");
    txtNivel->setReadOnly(true);
    memDescripcion = new ui::Memo;
    memDescripcion->bind(ctc, "DSC_CTC");
    rgpEstado = new ui::RadioGroup(QStringLiteral("Estado"));
    rgpEstado->setItems(
        {QStringLiteral("Activa"), QStringLiteral("Inactiva"), QStringLiteral("Cerrada")},
        {QStringLiteral("AC"), QStringLiteral("IC"), QStringLiteral("CE")});
    rgpEstado->bind(ctc, "EST_CTC");
    // Shown only; the state is changed from the list, in TfrmMan_CTC::cmdEstadoClick.
    rgpEstado->setReadOnly(true);

    fields()->addRow(QStringLiteral("Codigo:"), txtCodigo);
    fields()->addRow(QStringLiteral("Cuenta Superior:"), superior);
    fields()->addRow(QStringLiteral("Nombre:"), txtNombre);
    fields()->addRow(QStringLiteral("Clase de Cuenta:"), cbxClase);
    fields()->addRow(QStringLiteral("Tipo de Cuenta:"), cbxTipo);
    fields()->addRow(QStringLiteral("Nivel:"), txtNivel);
    fields()->addRow(QStringLiteral("Descripcion:"), memDescripcion);
    fields()->addRow(rgpEstado);
}

void TfrmMan_CTC2::startNew() {
    // No earlier superior or code exists to fall back on. The class stays open until a superior is
    // found, which may then impose its own.
    CTS_Ant = 0;
    IDN_Ant = 0;
    cbxClase->setEnabled(true);
}

void TfrmMan_CTC2::startEdit() {
    data::Dataset& ctc = dataset();
    // CTS_Ant is the superior to return to if the account is later put under itself, and IDN_Ant
    // lets txtCodigoExit recognise an unchanged code.
    CTS_Ant = ctc.field("CTS_CTC").asInt();
    IDN_Ant = ctc.field("IDN_CTC").asLongLong();
    data::Command superior(main_.connection(),
                           QStringLiteral("SELECT IDN_CTC, NOM_CTC FROM DAT_CTC WHERE ID_CTC = ?"));
    superior.bind(CTS_Ant).exec();
    if (superior.next()) {
        txtBusCuentaSp->setText(superior.value(0).toString());
        txtBusCuentaSp2->setText(superior.value(1).toString());
    }
    // Only a level 1 account chooses its class; deeper ones have it from their superior.
    cbxClase->setEnabled(ctc.field("NIV_CTC").asInt() == 1);
}

bool TfrmMan_CTC2::eventFilter(QObject* watched, QEvent* event) {
    if (watched == txtBusCuentaSp && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool moves = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
        const bool typed = !moves && (!key->text().isEmpty() || key->key() == Qt::Key_Backspace);
        // Tab and the other keys that type nothing keep moving the focus.
        if (typed) {
            txtBusCuentaSpKeyPress(key->key(), key->text());
            return true; // the handler edits the box itself
        }
    }
    // The filter sees the event before the box does, and passing it on below lets the box finish
    // its own handling of the lost focus.
    if (event->type() == QEvent::FocusOut) {
        if (watched == txtBusCuentaSp)
            txtBusCuentaSpExit();
        else if (watched == txtCodigo)
            txtCodigoExit();
    }
    return EditWindow::eventFilter(watched, event);
}

void TfrmMan_CTC2::followSuperior(int level, int accountClass) {
    data::Dataset& ctc = dataset();
    ctc.setValue("NIV_CTC", level);
    // Under a superior of level 0 the account is at level 1 and its class is free. Under one of
    // level 2 and class 4 it gets level 3 and class 4, and the list is locked so that the two
    // cannot differ.
    if (level == 1) {
        cbxClase->setEnabled(true);
    } else {
        ctc.setValue("CSE_CTC", accountClass);
        cbxClase->setEnabled(false);
    }
}

bool TfrmMan_CTC2::findSuperior(qint64 code) {
    data::Command account(
        main_.connection(),
        QStringLiteral("SELECT ID_CTC, NOM_CTC, CSE_CTC, NIV_CTC FROM DAT_CTC WHERE IDN_CTC = ?"));
    account.bind(code).exec();
    // An unknown code leaves the row untouched, so CTS_CTC still holds the last superior that was
    // found. txtBusCuentaSpExit relies on this.
    if (!account.next())
        return false;
    dataset().setValue("CTS_CTC", account.value(0));
    txtBusCuentaSp2->setText(account.value(1).toString());
    followSuperior(account.value(3).toInt() + 1, account.value(2).toInt());
    return true;
}

void TfrmMan_CTC2::txtBusCuentaSpKeyPress(int key, const QString& text) {
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        txtBusCuentaSpExit();
        return;
    }
    QString candidate = txtBusCuentaSp->text();
    if (key == Qt::Key_Backspace)
        candidate.chop(1);
    else if (text.size() == 1 && text[0].isDigit() && text[0].unicode() < 128)
        candidate += text;
    else
        return; // every other key is discarded
    txtBusCuentaSp->setText(candidate);
    if (!dataset().isEditing())
        return;
    bool isNumber = false;
    // The code typed so far is looked up at each key. If 11 exists and 110 does not, typing 110
    // leaves the superior at 11. An empty box looks for -1, a code that checkRecord does not let
    // an account have; a number too large for qint64 is not looked up.
    const qint64 code = candidate.isEmpty() ? -1 : candidate.toLongLong(&isNumber);
    if (candidate.isEmpty() || isNumber)
        findSuperior(code);
    // Remembers the latest superior other than the account itself, for the way back in
    // txtBusCuentaSpExit.
    const int superior = dataset().field("CTS_CTC").asInt();
    if (!(superior == dataset().field("ID_CTC").asInt() && superior != 0))
        CTS_Ant = superior;
}

void TfrmMan_CTC2::txtBusCuentaSpExit() {
    data::Dataset& ctc = dataset();
    if (!ctc.isEditing() || txtBusCuentaSp->text().isEmpty())
        return;
    // The typed text is kept for comparison, because the box is now rewritten with the code of the
    // superior the row really holds. With 110 typed and 11 found last, the box changes to 11 and
    // the message explains why.
    BCTS_Ant = txtBusCuentaSp->text();
    data::Command superior(main_.connection(),
                           QStringLiteral("SELECT IDN_CTC, NOM_CTC FROM DAT_CTC WHERE ID_CTC = ?"));
    superior.bind(ctc.field("CTS_CTC").asInt()).exec();
    if (superior.next()) {
        txtBusCuentaSp->setText(superior.value(0).toString());
        txtBusCuentaSp2->setText(superior.value(1).toString());
    }
    if (txtBusCuentaSp->text() != BCTS_Ant)
        ui::error(QStringLiteral("La cuenta seleccionada no existe, se ha asignado\r\nla ultima "
                                 "cuenta seleccionada que existia"),
                  this);
    // The account was chosen as its own superior. The last other one comes back from CTS_Ant,
    // along with its code, name, level and class. A new account whose ID_CTC is still 0 is not
    // taken for this case.
    const int own = ctc.field("ID_CTC").asInt();
    if (ctc.field("CTS_CTC").asInt() == own && own != 0) {
        ctc.setValue("CTS_CTC", CTS_Ant);
        data::Command previous(
            main_.connection(),
            QStringLiteral(
                "SELECT ID_CTC, IDN_CTC, NOM_CTC, CSE_CTC, NIV_CTC FROM DAT_CTC WHERE ID_CTC = ?"));
        previous.bind(CTS_Ant).exec();
        if (previous.next()) {
            txtBusCuentaSp->setText(previous.value(1).toString());
            txtBusCuentaSp2->setText(previous.value(2).toString());
            const int level = previous.value(4).toInt() + 1;
            followSuperior(level, previous.value(3).toInt());
            // At level 1 followSuperior leaves the class alone, so it is emptied here; checkRecord
            // refuses 0, which makes the user choose again.
            if (level == 1)
                ctc.setValue("CSE_CTC", 0);
        }
        ui::error(QStringLiteral("Una Cuenta no puede tener como Cuenta Superior a ella misma"),
                  this);
    }
}

void TfrmMan_CTC2::txtCodigoExit() {
    data::Dataset& ctc = dataset();
    const QString typed = txtCodigo->text();
    // Nothing to look up for an empty box, or for the code the account had when the editor opened.
    if (typed.isEmpty() ||
        (typed == QString::number(IDN_Ant) && ctc.field("IDN_CTC").asLongLong() != 0))
        return;
    data::Command same(main_.connection(),
                       QStringLiteral("SELECT ID_CTC FROM DAT_CTC WHERE IDN_CTC = ?"));
    same.bind(typed.toLongLong()).exec();
    while (same.next()) {
        // The account's own stored row may carry the same code; only a different ID_CTC is a
        // duplicate.
        if (same.value(0).toInt() != ctc.field("ID_CTC").asInt()) {
            txtCodigo->setFocus();
            ui::error(
                QStringLiteral("Existe una cuenta con este codigo: '%1'\r\nintrodusca otro Codigo")
                    .arg(typed),
                this);
            return;
        }
    }
}

// Below a moved or re-classed account every level follows its superior and,
// from level 2 on, takes its class, so roll-ups and natures stay right.
void TfrmMan_CTC2::updateDescendants(int id, int level, int accountClass, QList<int>& changed) {
    data::Connection& db = main_.connection();
    // An account that is its own superior must not appear among its children, or the recursion
    // would not end; hence the second parameter.
    data::Command children(
        db, QStringLiteral("SELECT ID_CTC FROM DAT_CTC WHERE CTS_CTC = ? AND ID_CTC <> ?"));
    children.bind(id).bind(id).exec();
    // The children are read into a list first, so the updates and the deeper calls do not run
    // while this query is still being stepped through.
    QList<int> ids;
    while (children.next())
        ids << children.value(0).toInt();
    for (int child : ids) {
        db.exec(QStringLiteral("UPDATE DAT_CTC SET NIV_CTC = ?, CSE_CTC = ? WHERE ID_CTC = ?"),
                {level + 1, accountClass, child});
        // Noted before going deeper, so changed holds a superior ahead of its own descendants.
        changed << child;
        updateDescendants(child, level + 1, accountClass, changed);
    }
}

bool TfrmMan_CTC2::checkRecord() {
    data::Dataset& ctc = dataset();
    if (ctc.field("NOM_CTC").asString().isEmpty()) {
        ui::error(QStringLiteral("Tiene que darle un Nombre a esta Cuenta"), this);
        return false;
    }
    if (txtBusCuentaSp->text().isEmpty()) {
        ui::error(QStringLiteral("Tiene que elegir una Cuenta Superior"), this);
        return false;
    }
    if (ctc.field("CSE_CTC").asInt() == 0) {
        ui::error(QStringLiteral("Tiene que elegir la Clase de Cuenta"), this);
        return false;
    }
    if (ctc.field("TIP_CTC").asInt() == 0) {
        ui::error(QStringLiteral("Tiene que elegir el Tipo de Cuenta"), this);
        return false;
    }
    // The key is worked out here, where a code without one can still be refused with a message,
    // and waits in sortKey_ for beforePost. A missing code and one that cannot be filled up to 19
    // digits both give no key; the sign of the code tells which message applies.
    const qint64 code = ctc.field("IDN_CTC").asLongLong();
    const std::optional<qint64> sortKey = PaddedAccountCode(code);
    if (!sortKey) {
        ui::error(
            code <= 0
                ? QStringLiteral("Tiene que especificar el Codigo de la Cuenta")
                : QStringLiteral(
                      "El Codigo de la Cuenta es demasiado largo para ordenarlo (19 digitos)"),
            this);
        return false;
    }
    sortKey_ = *sortKey;
    return true;
}

void TfrmMan_CTC2::beforePost(data::DatasetState) {
    dataset().setValue("IDO_CTC", sortKey_);
}

// An edited account passes its level and class on to its descendants.
void TfrmMan_CTC2::postEntries(int key, data::DatasetState state) {
    // Emptied on each save, so accounts noted by an earlier one are not mirrored again. For a new
    // account it stays empty, as nothing can be below it yet.
    changed_.clear();
    if (state == data::DatasetState::Edit)
        updateDescendants(key, dataset().field("NIV_CTC").asInt(),
                          dataset().field("CSE_CTC").asInt(), changed_);
}

// The account's twin and those of the descendants it changed.
void TfrmMan_CTC2::mirrorCopy(int key, data::DatasetState state) {
    data::Connection& db = connection();
    MirrorSave(db, AccountMirror, key, state);
    // The descendants exist already, so their twins are saved as edits even though the account
    // itself may be new; superiors come first, in the order updateDescendants noted them.
    for (int account : changed_)
        MirrorSave(db, AccountMirror, account, data::DatasetState::Edit);
}

void TfrmMan_CTC2::afterSave(int) {
    main_.data().CNS_CTC->requery();
    main_.data().CNS2_CTC->requery();
}

} // namespace tallora::accounting
