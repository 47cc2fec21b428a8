#pragma once
// TfrmMan_DFAC2: "Modificacion Descuento", the supervisor's authorisation of a
// change of one of an invoice's discount percentages (services DES_FAC or
// spare parts DES21_FAC). The percentage is typed in the form; unless a
// supervisor (group 1 or 2) authorised it, closing the form puts the earlier
// percentage back. AuthoriseDiscount() is the check itself, shared with the
// order notes' authorisation, which logs a text of its own.
//
// One unit: DiscountAuthorisation is the form's check, kept beside the form it
// decides.

#include "common/MaintenanceWindows.h"
#include "invoicing/InvoicingContext.h"

#include <QLineEdit>

class LoginPace;

namespace tallora::data {
class Connection;
}

namespace tallora::invoicing {

extern const QString DiscountRangeMessage;

// The typed supervisor `login` and `password` (as typed): the DAT_USR row of
// that login whose stored hash the password matches. Shows the refusal (no
// login, no password, no such user or a wrong password, a user of group 3 or
// above) and returns false; a supervisor of group 1 or 2 gets the user-log
// row `logText` under his own id and true. Checks after a refusal are paced
// like the login's, one pace for every authorisation of the process.
bool AuthoriseDiscount(tallora::data::Connection& db, const QString& login, const QString& password,
                       const QString& logText, QWidget* parent);
// The pace AuthoriseDiscount() keeps between refused checks.
LoginPace& DiscountPace();

// The form itself, over `percentField` of `document` (in insert or edit
// state): the percentage typed here stands only once a supervisor authorised
// it, logged as `logText`; any other close puts the earlier one back.
class DiscountAuthorisation : public EditWindow {
    Q_OBJECT

public:
    DiscountAuthorisation(tallora::data::Dataset& document, const QString& percentField,
                          const QString& logText, QWidget* parent);

    const double DES_Ant;
    bool Vald = false;

    tallora::ui::LineEdit* txtUsuario;
    QLineEdit* txtContrasena;
    tallora::ui::LineEdit* txtDescuento;

    void cmdAceptarClick() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    const QString field_;
    const QString logText_;
};

class TfrmMan_DFAC2 : public DiscountAuthorisation {
    Q_OBJECT

public:
    // `COD_TIP` 1: the services discount DES_FAC; 2: the spare-parts DES21_FAC,
    // of `invoice`, which is in insert or edit state.
    TfrmMan_DFAC2(tallora::data::Dataset& invoice, int COD_TIP, QWidget* parent = nullptr);

    const int COD_TIP;
};

} // namespace tallora::invoicing
