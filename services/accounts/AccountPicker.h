#pragma once
// AccountPicker: the account picker of every form that names a ledger account
// (posting accounts, document lines, query filters). Three controls in a row:
// the code box "Codigo:", the button "Buscar" and a drop-down of account names.
// It stores the chosen account's key DAT_CTC.ID_CTC in one field of a dataset.
//
//   auto accounts = AccountPicker::openAccountList(main.connection());  // once per form
//   auto* picker = new AccountPicker(*accounts);
//   picker->bind(*data.DAT_PMT, "CCC_CTC");
//   connect(picker, &AccountPicker::accountChosen, this, [](int account) { ... });
//
// - Choosing a name stores that account, and the code box shows its code.
// - "Buscar", Enter in the code box, or leaving the box after typing a code
//   (ui::CodeLookup), looks the typed code up among the active accounts:
//   found, the account is stored; not found, the error
//   "La Cuenta no se encuentra en el Catalogo o no esta Activa" and the code
//   box shows again the code of the account the field still holds.
// - The drop-down lists every account (never the chart's root) in chart
//   order, inactive ones included: only the search by code is limited to
//   active accounts. A field that holds an account the list lacks (one added
//   after the list was read) still shows its code and, greyed, its name,
//   until another account is chosen.
// Storing puts a browsing dataset in edit state; the picker never posts.
//
// A form changes what "Buscar" accepts and what a code not found does:
//   picker->setSearch(AccountPicker::anyAccount);        // inactive ones too
//   picker->setNotFound("No se encontro la Cuenta en el Catalogo", false);
//   picker->setNotFound(AccountNotClassedMessage, true);   // clears the field to 0
//   picker->setCodeDigits(20);

#include "ui/DataControls.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

class QLineEdit;
class QToolButton;

namespace tallora::data {
class Connection;
class Dataset;
} // namespace tallora::data

class AccountPicker : public QWidget {
    Q_OBJECT
public:
    // `accounts` is the list the drop-down shows (see openAccountList()); it
    // may be shared by every picker of a form.
    explicit AccountPicker(tallora::data::Dataset& accounts, QWidget* parent = nullptr);

    // The accounts a picker offers: ID_CTC, IDN_CTC and NOM_CTC of every
    // account with a key above 0, inactive ones too, in the order of IDO_CTC.
    static std::unique_ptr<tallora::data::Dataset> openAccountList(tallora::data::Connection& db);

    // How "Buscar" finds a typed code: the key of the account it stands for,
    // 0 when none.
    using Search = std::function<int(tallora::data::Connection&, qint64 code)>;
    // The default search: an active account with that code.
    static int activeAccount(tallora::data::Connection& db, qint64 code);
    // Any account of the chart with that code, active or not.
    static int anyAccount(tallora::data::Connection& db, qint64 code);
    void setSearch(Search search) { search_ = std::move(search); }
    // A code not found shows `message` (an error); with `clears` the field
    // becomes 0, else the code box shows the held account's code again.
    void setNotFound(const QString& message, bool clears);
    // The code box takes up to this many digits (19 unless set).
    void setCodeDigits(int digits);
    // The row as the purchase invoice has it: the names, then the code box
    // labelled "Codigo:", then "Buscar" (by default the code box comes first,
    // its caption a tooltip).
    void setNameFirst();

    void bind(tallora::data::Dataset& dataset, const QString& field);
    QString field() const { return link_.field(); }
    // The account the field holds; 0 when none.
    int account() const;

    QLineEdit* txtCodigo;
    QToolButton* cmdBuscar;
    tallora::ui::LookupCombo* cbxCuenta;

    // Looks up the code typed in txtCodigo (the button, Enter, leaving the
    // box); whether it was found.
    bool cmdBuscarClick();

signals:
    // The user chose an account, by name or by code; it is already in the field.
    void accountChosen(int account);

private:
    // Shows the held account's code, and its name when the list lacks it.
    // Without `always`, only when the field's value changed since last shown.
    void showAccount(bool always);

    QPointer<tallora::data::Dataset> accounts_;
    tallora::ui::FieldLink link_;
    QVariant shown_;
    Search search_ = &AccountPicker::activeAccount;
    QString notFoundMessage_ =
        QStringLiteral("La Cuenta no se encuentra en el Catalogo o no esta Activa");
    bool notFoundClears_ = false;
};

// The chart dataset's display fields, as every program that lists the chart
// shows them: the superior's code and name (IDN_CTS, CSP_CTC, through the
// chart list `superiors`), the class (CLS_CTC) and the type (TPO_CTC).
void AddChartDisplayFields(tallora::data::Dataset& chart, tallora::data::Dataset& superiors,
                           tallora::data::Dataset& classes, tallora::data::Dataset& types);
