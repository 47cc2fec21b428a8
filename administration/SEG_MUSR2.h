#pragma once
// TfrmMan_USR2: adds or edits one user ("Usuarios - Creacion/Edicion") on
// three pages: "&Datos Generales" (login, group, password, master key,
// personal data), "&Restricciones" (the rights, one box per column of
// UserRightBoxes) and "In&ventario (Almacenes)" (the user's warehouses,
// staged until "&Aceptar").
//
// The save decides the rights itself: a session outside group 1 cannot give
// a group or a right, whatever the widgets hold; it keeps the stored ones of
// an edited user and gives a new user group 3 and no right. The password and
// master key are stored only as their hashes (common/ENC_DAT.h).

#include "common/DocumentEditor.h"
#include "posting/InterDatCom.h"

#include <QHash>

class LoginPace;
class TfrmMen;
class QGroupBox;
class QTabWidget;
class QToolButton;

namespace tallora::administration {

class TfrmMen_Seg;
class TfrmMan_AUSR2;

// A user's twin in the mirror database: the row alone, no foreign key.
extern const DocumentMirror UserMirror;
// The group a new user gets unless an administrator chooses another.
inline constexpr int NewUserGroup = 3;

// Why the session of `main` may not edit the user `userId` of group `group`:
// the general administrator edits himself alone, and only an administrator
// edits another administrator. Empty when it may.
QString EditRefusal(const TfrmMen& main, int userId, int group);
// True when `userId` is the only user left in group 1.
bool IsLastAdministrator(tallora::data::Connection& connection, int userId);

// The shortest master key the form stores.
inline constexpr int MinimumMasterKeyLength = 6;
// The pace of the form's checks of a typed old password or master key, one
// for the program: whether a secret is a user's is asked no faster than a
// login is tried.
LoginPace& SecretCheckPace();

class TfrmMan_USR2 : public DocumentEditor {
    Q_OBJECT
public:
    explicit TfrmMan_USR2(TfrmMen_Seg& main, QWidget* parent = nullptr);

    QTabWidget* pctUsuarios;
    // "&Datos Generales"
    tallora::ui::LineEdit* txtUsuario;
    tallora::ui::LookupCombo* cbxGrupo;
    QLineEdit* txtContrasenaAnt;
    QLineEdit* txtNuevaContrasena;
    QLineEdit* txtConfirmarContrasena;
    QLineEdit* txtClaveMaestra;
    tallora::ui::LineEdit* txtNombreReal;
    tallora::ui::LineEdit* txtCedula;
    tallora::ui::LineEdit* txtTelefono;
    // "&Restricciones": one tab per module, one box per rights column.
    QTabWidget* pctRestricciones;
    QHash<QString, tallora::ui::CheckBox*> chkDerechos; // by column
    // "In&ventario (Almacenes)"
    tallora::ui::Grid* grdAlmacenes;
    QToolButton* cmdAnadir;
    QToolButton* cmdRemover;
    QToolButton* cmdModificar;

    // Each returns the warehouse dialog it opened, or null.
    TfrmMan_AUSR2* cmdAnadirClick();
    TfrmMan_AUSR2* cmdModificarClick();
    void cmdRemoverClick();

protected:
    bool checkDocument() override;
    void beforeHeaderPost(tallora::data::DatasetState state) override;
    void postEntries(int id, tallora::data::DatasetState state) override;
    void mirrorCopy(int id, tallora::data::DatasetState state) override;
    void afterSave(int id) override;

private:
    TfrmMen_Seg& main_;
};

} // namespace tallora::administration
