/*
 * Edits one user with login, secrets, rights and warehouses, and guards what the save may store.
 * Most widgets are bound to the DAT_USR row, while the four secret boxes are not: checkDocument
 * tests their text and beforeHeaderPost turns it into hashes. Rights and group are read back from
 * the database when the session is outside group 1, so the bound boxes cannot raise them. The
 * warehouse lines live in ALM_DTA, edited through TfrmMan_AUSR2. The remaining hooks write the
 * log, mark the table as changed, copy the row to the mirror and refresh the datasets.
 */
#include "administration/SEG_MUSR2.h"

#include "administration/DAT_SEG.h"
#include "administration/SEG_MAUSR2.h"
#include "administration/SEG_MEN.h"
#include "administration/UserRightsTable.h"
#include "common/ENC_DAT.h"
#include "common/INC_SEG.h"
#include "common/SIS_SMOD.h"
#include "data/Command.h"
#include "ui/Dialogs.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace tallora::administration {

using namespace tallora;

// The list's deletion and this form's save share this description, so both act on the same twin
// row.
const DocumentMirror UserMirror{QStringLiteral("DAT_USR"), QStringLiteral("ID_USR"), {}, {}};

// The test for user 1 comes first. Session 5 of group 1 may edit user 7 of group 1 but not user 1;
// session 5 of group 3 gets the first message for user 1 and the second for user 7.
QString EditRefusal(const TfrmMen& main, int userId, int group) {
    if (userId == 1 && main.IDU_Act != 1)
        return QStringLiteral(
            "Solo el Administrador General del Sistema Puede EDITARSE a si Mismo");
    if (group == 1 && main.USG_Act != 1)
        return QStringLiteral("Solo un Administrador Puede EDITAR a Otro");
    return {};
}

// Looks for one other member of group 1 and does not read the group of userId itself. With users 1
// and 4 in the group the answer for 4 is false, because 1 is found; with 4 alone it is true.
bool IsLastAdministrator(data::Connection& connection, int userId) {
    return !connection
                .scalar(QStringLiteral("SELECT 1 FROM DAT_USR WHERE COD_USG = 1 AND ID_USR <> ? "
                                       "LIMIT 1"),
                        {userId})
                .isValid();
}

// The static object is created on the first call and lives as long as the program, so closing and
// reopening the form does not reset the pace.
LoginPace& SecretCheckPace() {
    static LoginPace pace;
    return pace;
}

namespace {

// The box is left unbound, so typed text reaches the dataset only as a hash. Its limit of 20, with
// MinimumMasterKeyLength, allows master keys of 6 to 20 characters.
QLineEdit* secretBox() {
    auto* box = new QLineEdit;
    box->setMaxLength(20);
    box->setEchoMode(QLineEdit::Password);
    return box;
}

// The group and every rights column of a stored user, as stored.
QHash<QString, QVariant> storedRights(data::Connection& db, int userId) {
    QStringList columns{QStringLiteral("COD_USG")};
    for (const RightBox& box : UserRightBoxes())
        columns << box.column; // our own constants
    // Column names cannot be bound as values, so they are joined into the text; the user id is
    // bound.
    data::Command read(db, QStringLiteral("SELECT %1 FROM DAT_USR WHERE ID_USR = ?")
                               .arg(columns.join(QStringLiteral(", "))));
    read.bind(userId).exec();
    QHash<QString, QVariant> values;
    // The list order ties columns[i] to value i. If the user's row is gone the hash stays empty,
    // and callers fall back on their defaults.
    if (read.next())
        for (int i = 0; i < columns.size(); ++i)
            values.insert(columns[i], read.value(i));
    return values;
}

} // namespace

TfrmMan_USR2::TfrmMan_USR2(TfrmMen_Seg& main, QWidget* parent)
    : DocumentEditor(*main.data().DAT_USR, QStringLiteral("ID_USR"), parent), main_(main) {
    setObjectName(QStringLiteral("frmMan_USR2"));
    setWindowTitle(QStringLiteral("Usuarios"));
    setFixedClientSize(560, 420);
    TSeg_Dat& data = main.data();
    data::Dataset& usr = dataset();
    const bool administrator = main.USG_Act == 1;

    pctUsuarios = new QTabWidget;
    pctUsuarios->setObjectName(QStringLiteral("pctUsuarios"));

    // "&Datos Generales"
    auto* general = new QWidget;
    auto* datosUsuario = new QGroupBox(QStringLiteral("Datos de Usuario"));
    auto* userForm = new QFormLayout(datosUsuario);
    txtUsuario = new ui::LineEdit;
    txtUsuario->setUpperCase(true);
    txtUsuario->setMaxLength(20);
    txtUsuario->bind(usr, "USN_USR");
    cbxGrupo = new ui::LookupCombo;
    cbxGrupo->setList(*data.USR_USG, "ID_USG", "NOM_USG");
    cbxGrupo->bind(usr, "COD_USG");
    // This only spares the user a vain choice; beforeHeaderPost is what holds the group for
    // sessions outside group 1.
    cbxGrupo->setEnabled(administrator);
    txtContrasenaAnt = secretBox();
    txtNuevaContrasena = secretBox();
    txtConfirmarContrasena = secretBox();
    txtClaveMaestra = secretBox();
    userForm->addRow(QStringLiteral("Nom. de Usuario:"), txtUsuario);
    userForm->addRow(QStringLiteral("Grupo:"), cbxGrupo);
    userForm->addRow(QStringLiteral("Contraseña Ant.:"), txtContrasenaAnt);
    userForm->addRow(QStringLiteral("Nuev. Contraseña:"), txtNuevaContrasena);
    userForm->addRow(QStringLiteral("Confrm. Contraseña:"), txtConfirmarContrasena);
    userForm->addRow(QStringLiteral("Clave Maestra:"), txtClaveMaestra);
    auto* datosPersonales = new QGroupBox(QStringLiteral("Datos Personales"));
    auto* personalForm = new QFormLayout(datosPersonales);
    txtNombreReal = new ui::LineEdit;
    txtNombreReal->setMaxLength(50);
    txtNombreReal->bind(usr, "NMR_USR");
    txtCedula = new ui::LineEdit;
    // The fixed characters are part of the value, so the blanks that cmdAgregarClick sets must
    // match this mask and the one for the telephone.
    txtCedula->setEditMask(QStringLiteral("999\\-9999999\\-9;1;_"));
    txtCedula->bind(usr, "CDL_USR");
    txtTelefono = new ui::LineEdit;
    txtTelefono->setEditMask(QStringLiteral("!\\(999\\)999\\-9999;1;_"));
    txtTelefono->bind(usr, "TEL_USR");
    personalForm->addRow(QStringLiteral("Nombre Real:"), txtNombreReal);
    personalForm->addRow(QStringLiteral("Cedula:"), txtCedula);
    personalForm->addRow(QStringLiteral("Telefono:"), txtTelefono);
    auto* generalLayout = new QVBoxLayout(general);
    generalLayout->addWidget(datosUsuario);
    generalLayout->addWidget(datosPersonales);
    generalLayout->addStretch();
    pctUsuarios->addTab(general, QStringLiteral("&Datos Generales"));

    // "&Restricciones": the tabs and boxes come from the rights table.
    auto* restrictions = new QWidget;
    pctRestricciones = new QTabWidget;
    pctRestricciones->setObjectName(QStringLiteral("pctRestricciones"));
    for (const QString& tab : UserRightTabs()) {
        auto* page = new QWidget;
        auto* pageLayout = new QVBoxLayout(page);
        auto* group = new QGroupBox(QStringLiteral("Accesos Permitidos"));
        auto* groupLayout = new QGridLayout(group);
        int inGroup = 0;
        for (const RightBox& box : UserRightBoxes()) {
            if (box.tab != tab)
                continue;
            auto* check = new ui::CheckBox;
            check->setObjectName(QStringLiteral("chk") + box.column);
            check->setText(box.caption);
            check->bind(usr, box.column);
            // The map must end up with ADPT_EST: the lookup after the loops dereferences its
            // result at once, and a missing key would give a null pointer. A box gets here only if
            // its tab is listed in UserRightTabs.
            chkDerechos.insert(box.column, check);
            if (box.inGroup) {
                // Four boxes fill a column before the next one starts: the sixth has inGroup 5 and
                // lands in row 1, column 1, counting from 0.
                groupLayout->addWidget(check, inGroup % 4, inGroup / 4);
                ++inGroup;
            } else {
                pageLayout->addWidget(check);
            }
        }
        pageLayout->addWidget(group);
        pageLayout->addStretch();
        pctRestricciones->addTab(page, tab);
    }
    // Only administrators see the workshop parameters right.
    chkDerechos.value(QStringLiteral("ADPT_EST"))->setVisible(administrator);
    auto* restrictionsLayout = new QVBoxLayout(restrictions);
    restrictionsLayout->addWidget(pctRestricciones);
    pctUsuarios->addTab(restrictions, QStringLiteral("&Restricciones"));
    // Index 1 is the restrictions page because it is added second; a page inserted before it would
    // shift the number.
    pctUsuarios->setTabEnabled(1, administrator);

    // "In&ventario (Almacenes)"
    auto* warehouses = new QWidget;
    addLineSet(*data.ALM_DTA, QStringLiteral("ALM_DTA"), QStringLiteral("COD_USR"));
    grdAlmacenes = new ui::Grid;
    grdAlmacenes->setObjectName(QStringLiteral("grdAlmacenes"));
    grdAlmacenes->setDataset(*data.ALM_DTA, {{"COD_ALM", "ID#", 50}, {"NOM_ALM", "Almacen", 300}});
    // The line buttons stand in a row under the grid, without keys.
    const LineButtons lineButtons = MakeLineButtons(
        this, nullptr, [this] { cmdAnadirClick(); }, [this] { cmdRemoverClick(); },
        [this] { cmdModificarClick(); });
    cmdAnadir = lineButtons.add;
    cmdRemover = lineButtons.remove;
    cmdModificar = lineButtons.modify;
    warehouses->setLayout(ButtonsUnder(grdAlmacenes, lineButtons));
    pctUsuarios->addTab(warehouses, QStringLiteral("In&ventario (Almacenes)"));

    fields()->addRow(pctUsuarios);
    // Comes last, when the fields are bound and the warehouse lines are registered with the
    // editor.
    openDocument();
}

TfrmMan_AUSR2* TfrmMan_USR2::cmdAnadirClick() {
    data::Dataset& alm = *main_.data().ALM_DTA;
    // The line is started before the dialog exists, since the dialog's combo binds to the current
    // row of the same dataset.
    startNewLine(alm);
    // 0 is the value TfrmMan_AUSR2 refuses, so the line cannot be accepted until a warehouse is
    // chosen.
    alm.setValue("COD_ALM", 0);
    auto* dialog = new TfrmMan_AUSR2(main_);
    dialog->setWindowTitle(QStringLiteral("Almacenes - Añadir"));
    showLineDialog(dialog, alm);
    return dialog;
}

TfrmMan_AUSR2* TfrmMan_USR2::cmdModificarClick() {
    data::Dataset& alm = *main_.data().ALM_DTA;
    if (alm.isEmpty()) {
        ui::error(QStringLiteral("No hay Almacenes para MODIFICAR"), this);
        return nullptr;
    }
    startLineEdit(alm, QStringLiteral("No hay Almacenes para MODIFICAR"));
    auto* dialog = new TfrmMan_AUSR2(main_);
    dialog->setWindowTitle(QStringLiteral("Almacenes - Modificar"));
    showLineDialog(dialog, alm);
    return dialog;
}

void TfrmMan_USR2::cmdRemoverClick() {
    data::Dataset& alm = *main_.data().ALM_DTA;
    if (alm.isEmpty()) {
        ui::error(QStringLiteral("No hay Almacenes para REMOVER"), this);
        return;
    }
    removeLine(alm, QStringLiteral("No hay Almacenes para REMOVER")); // the working set only
}

// Returns false with a message at the first rule that fails. The tests change no field of the row;
// hashes and rights are put in by beforeHeaderPost.
bool TfrmMan_USR2::checkDocument() {
    data::Dataset& usr = dataset();
    data::Connection& db = connection();
    const bool editing = usr.state() == data::DatasetState::Edit;
    // A new user has no id yet, and 0 stands in for it in the owner test of the master key below.
    const int id = editing ? usr.field("ID_USR").asInt() : 0;
    QHash<QString, QVariant> stored;
    if (editing) {
        // The list's refusals hold for the save too, on the row as stored.
        stored = storedRights(db, id);
        // The group comes from the database, not from the dataset, where the combo may already
        // have changed it. Someone made an administrator since the list was read is thus protected
        // too.
        const QString refusal = EditRefusal(main_, id, stored.value("COD_USG").toInt());
        if (!refusal.isEmpty()) {
            ui::info(refusal, this);
            return false;
        }
    }
    if (usr.field("USN_USR").asString().trimmed().isEmpty()) {
        ui::info(QStringLiteral("Tiene que especificar un Nombre de Usuario"), this);
        return false;
    }
    // Two empty boxes are equal and pass, which is how an edit leaves the password alone.
    if (txtNuevaContrasena->text() != txtConfirmarContrasena->text()) {
        ui::error(QStringLiteral("Las Contraseñas no Coinciden"), this);
        return false;
    }
    // A master key alone opens a session, and a password with its login: the
    // answer to "is this someone's?" is paced as a login is. A check that
    // passes does not start the pace again, and a free master key is an
    // answer too, or a search would run free between refusals.
    LoginPace& pace = SecretCheckPace();
    if (main_.USG_Act != 1 && editing) {
        // Outside group 1 every edit needs the old password of the edited user, even if only the
        // telephone changes. Administrators skip this, so they can set a new password without
        // knowing the old one.
        pace.waitTurn();
        const QString hash =
            db.scalar(QStringLiteral("SELECT CNT_USR FROM DAT_USR WHERE ID_USR = ?"), {id})
                .toString();
        if (!PasswordMatches(hash, txtContrasenaAnt->text())) {
            pace.refused();
            ui::error(QStringLiteral("La Contraseña Anterior es Incorrecta"), this);
            return false;
        }
    }
    if (!txtClaveMaestra->text().isEmpty()) {
        // Five characters are refused and six pass. This test comes before the pace because it
        // says nothing about other users' keys.
        if (txtClaveMaestra->text().size() < MinimumMasterKeyLength) {
            ui::error(QStringLiteral("La Clave Maestra tiene que tener al menos %1 caracteres")
                          .arg(MinimumMasterKeyLength),
                      this);
            return false;
        }
        pace.waitTurn();
        // The lookup compares hashes for equality, so beforeHeaderPost has to store the key with
        // the same function and the same installation secret.
        const QString key =
            HashMasterKey(main_.dataModule()->installationSecret(), txtClaveMaestra->text());
        const QVariant owner = db.scalar(
            QStringLiteral("SELECT ID_USR FROM DAT_USR WHERE CVM_USR = ? ORDER BY ID_USR LIMIT 1"),
            {key});
        pace.refused();
        // A user may type his own key again: for user 7 an owner of 7 passes and an owner of 4 is
        // refused. For a new user id is 0, so an owner with any other id refuses the key.
        if (owner.isValid() && owner.toInt() != id) {
            const QString whose = editing ? QStringLiteral("el Usuario con el ID: %1").arg(id)
                                          : QStringLiteral("un Usuario nuevo");
            // The log names the user being edited, and neither it nor the message tells whose key
            // was hit.
            WriteUserLog(db, main_.IDU_Act,
                         QStringLiteral("Clave Maestra rechazada para %1, pertenece a otro Usuario")
                             .arg(whose));
            ui::error(QStringLiteral("La Clave Maestra especificada ya Pertenece a otro Usuario"),
                      this);
            return false;
        }
    }
    // Group 1 must never be left without a member.
    if (main_.USG_Act == 1 && editing && stored.value("COD_USG").toInt() == 1 &&
        usr.field("COD_USG").asInt() != 1 && IsLastAdministrator(db, id)) {
        // The stored group is compared with the chosen one, so this stops only a real move out of
        // group 1, such as from 1 to 3 with no other member. Saving the last administrator with
        // the group unchanged passes.
        ui::error(QStringLiteral("Este Usuario no puede salir del Grupo de Administradores, "
                                 "porque\r\nes el ultimo Administrador."),
                  this);
        return false;
    }
    return true;
}

// Puts the final values into the row before it is written. The order of the two parts does not
// matter, as rights and secrets use different columns.
void TfrmMan_USR2::beforeHeaderPost(data::DatasetState state) {
    data::Dataset& usr = dataset();
    if (main_.USG_Act != 1) {
        // Rights are an administrator's to give: whatever the boxes hold, an
        // edited user keeps the stored ones and a new user has none.
        QHash<QString, QVariant> values;
        // Read again here instead of being kept from checkDocument, so the row gets the rights
        // stored at this moment.
        if (state == data::DatasetState::Edit)
            values = storedRights(connection(), usr.field("ID_USR").asInt());
        // An empty hash, from a new user or a vanished row, yields group 3 here and 0 for each
        // right below.
        usr.setValue("COD_USG", values.value("COD_USG", NewUserGroup));
        for (const RightBox& box : UserRightBoxes())
            usr.setValue(box.column, values.value(box.column, 0));
    }
    // An empty box leaves the column as it is: the stored hash of an edited user, or the empty
    // text cmdAgregarClick gave a new one. The master key below follows the same rule.
    if (!txtNuevaContrasena->text().isEmpty())
        usr.setValue("CNT_USR", HashPassword(txtNuevaContrasena->text()));
    if (!txtClaveMaestra->text().isEmpty())
        usr.setValue("CVM_USR", HashMasterKey(main_.dataModule()->installationSecret(),
                                              txtClaveMaestra->text()));
}

void TfrmMan_USR2::postEntries(int id, data::DatasetState state) {
    Q_UNUSED(id);
    // The entry is made under the session's user, the one who saved, not the user who was edited;
    // the text tells only creation from change.
    WriteUserLog(connection(), main_.IDU_Act,
                 state == data::DatasetState::Insert ? QStringLiteral("Creacion de Usuario")
                                                     : QStringLiteral("Modificacion de Usuario"));
    SetTableChanged(connection(), QStringLiteral("DAT_USR"));
}

// Passes the state on, so that the twin can be handled as a new row or as a changed one.
void TfrmMan_USR2::mirrorCopy(int id, data::DatasetState state) {
    MirrorSave(connection(), UserMirror, id, state, true);
}

void TfrmMan_USR2::afterSave(int id) {
    data::Dataset& usr = dataset();
    // The list shares this dataset, so after reading it again the cursor is put back on the saved
    // user by id; a new user becomes the current row this way.
    usr.requery();
    usr.locate("ID_USR", id);
    main_.data().ALM_DTA->requery();
}

} // namespace tallora::administration
