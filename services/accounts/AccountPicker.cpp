/*
 * Keeps a code box and a drop-down of names in step with one dataset field. The field is the only
 * record of the choice: a pick or a search writes the key there, and showAccount() then reads it
 * back to fill the controls. Changes reported by the field link refresh the display only when the
 * value differs, while the user's own actions force a refresh. Until bind() is called there is no
 * field, and a search does nothing.
 */
#include "services/accounts/AccountPicker.h"

#include "data/Command.h"
#include "data/Dataset.h"
#include "ui/Dialogs.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QToolButton>

using namespace tallora;

AccountPicker::AccountPicker(data::Dataset& accounts, QWidget* parent)
    : QWidget(parent), accounts_(&accounts), link_([this] { showAccount(false); }) {
    txtCodigo = new QLineEdit;
    txtCodigo->setObjectName(QStringLiteral("txtCodigo"));
    // Account codes are whole numbers of up to 19 digits, as the chart keeps them.
    setCodeDigits(19);
    txtCodigo->setToolTip(QStringLiteral("Codigo:"));
    txtCodigo->setFixedWidth(120);
    cmdBuscar = new QToolButton;
    cmdBuscar->setObjectName(QStringLiteral("cmdBuscar"));
    cmdBuscar->setText(QStringLiteral("Buscar"));
    // Without focus, a click on the button does not take the user out of the code box, and leaving
    // that box would start a look-up of its own.
    cmdBuscar->setFocusPolicy(Qt::NoFocus);
    cbxCuenta = new ui::LookupCombo;
    cbxCuenta->setObjectName(QStringLiteral("cbxCuenta"));
    cbxCuenta->setMaxVisibleItems(20);
    cbxCuenta->setMinimumWidth(280);
    // Keeps long account names from widening the drop-down and with it the whole row.
    cbxCuenta->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    cbxCuenta->setList(accounts, QStringLiteral("ID_CTC"), QStringLiteral("NOM_CTC"));

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(txtCodigo);
    layout->addWidget(cmdBuscar);
    layout->addWidget(cbxCuenta, 1);

    // Enter, "Buscar", or leaving the box after typing a code, looks it up.
    auto* lookup = new ui::CodeLookup(txtCodigo, [this] { return cmdBuscarClick(); });
    // The button goes through the same CodeLookup as Enter and leaving the box, so all three share
    // one path.
    connect(cmdBuscar, &QToolButton::clicked, lookup, &ui::CodeLookup::lookUp);
    connect(cbxCuenta, &ui::LookupCombo::keyChosen, this, [this](const QVariant& key) {
        // The code box is brought up to date before the signal, so listeners find the picker
        // already in step.
        showAccount(true);
        emit accountChosen(key.toInt());
    });
}

std::unique_ptr<data::Dataset> AccountPicker::openAccountList(data::Connection& db) {
    auto list = std::make_unique<data::Dataset>(db);
    list->openQuery(QStringLiteral(
        "SELECT ID_CTC, IDN_CTC, NOM_CTC FROM DAT_CTC WHERE ID_CTC > 0 ORDER BY IDO_CTC"));
    return list;
}

// Keys of 0 and below are excluded, which leaves 0 free to mean that no account was found.
int AccountPicker::activeAccount(data::Connection& db, qint64 code) {
    return db
        .scalar(
            QStringLiteral(
                "SELECT ID_CTC FROM DAT_CTC WHERE IDN_CTC = ? AND EST_CTC = 'AC' AND ID_CTC > 0"),
            {code})
        .toInt();
}

// When several accounts carry the same code, the first in chart order is taken.
int AccountPicker::anyAccount(data::Connection& db, qint64 code) {
    return db
        .scalar(QStringLiteral("SELECT ID_CTC FROM DAT_CTC WHERE ID_CTC > 0 AND IDN_CTC = ? ORDER "
                               "BY IDO_CTC LIMIT 1"),
                {code})
        .toInt();
}

void AccountPicker::setNotFound(const QString& message, bool clears) {
    notFoundMessage_ = message;
    notFoundClears_ = clears;
}

// The pattern accepts an empty box and checks digits as text, because 19 digits are far beyond the
// int range of a QIntValidator.
void AccountPicker::setCodeDigits(int digits) {
    txtCodigo->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9]{0,%1}").arg(digits)), txtCodigo));
    txtCodigo->setMaxLength(digits);
}

// Call it once per picker, since each call adds another caption. The cast holds because the
// constructor installs a QHBoxLayout. Removing a widget from the layout neither deletes nor hides
// it, so the same controls are simply added again in the new order.
void AccountPicker::setNameFirst() {
    auto* row = static_cast<QHBoxLayout*>(layout());
    for (QWidget* w : std::initializer_list<QWidget*>{txtCodigo, cmdBuscar, cbxCuenta})
        row->removeWidget(w);
    auto* caption = new QLabel(QStringLiteral("Codigo:"));
    caption->setBuddy(txtCodigo);
    txtCodigo->setToolTip(QString());
    row->addWidget(cbxCuenta, 1);
    row->addWidget(caption);
    row->addWidget(txtCodigo);
    row->addWidget(cmdBuscar);
    setTabOrder(cbxCuenta, txtCodigo);
}

void AccountPicker::bind(data::Dataset& dataset, const QString& field) {
    cbxCuenta->bind(dataset, field);
    link_.bind(dataset, field);
    // Forced, because a newly bound field may hold the same value as the last one shown and would
    // otherwise be skipped.
    showAccount(true);
}

int AccountPicker::account() const {
    return link_.value().toInt();
}

void AccountPicker::showAccount(bool always) {
    const QVariant held = link_.value();
    // Leaving early when the value is unchanged protects a half-typed code, which setText() below
    // would overwrite.
    if (!always && held == shown_)
        return;
    shown_ = held;
    const int id = held.toInt();
    QString code;
    QString missingName;
    if (id > 0) {
        QVariant listed;
        if (accounts_)
            listed = accounts_->lookup({QStringLiteral("ID_CTC")}, {id}, QStringLiteral("IDN_CTC"));
        if (listed.isValid() && !listed.isNull()) {
            code = listed.toString();
        } else if (auto* dataset = link_.dataset()) {
            // Not offered (added after the list was read): still show which
            // account the field holds.
            data::Command account(
                dataset->connection(),
                QStringLiteral("SELECT IDN_CTC, NOM_CTC FROM DAT_CTC WHERE ID_CTC = ?"));
            account.bind(id).exec();
            if (account.next()) {
                code = account.value(0).toString();
                missingName = account.value(1).toString();
            }
        }
    }
    txtCodigo->setText(code);
    // The placeholder is seen only while the drop-down has no current entry. Setting it every time
    // also removes the name left by an earlier unlisted account.
    cbxCuenta->setPlaceholderText(missingName);
}

bool AccountPicker::cmdBuscarClick() {
    data::Dataset* dataset = link_.dataset();
    // With no field bound there is nothing to store, so this counts as found and shows no error.
    if (!dataset)
        return true;
    bool isNumber = false;
    // A code longer than the chart's (the box may take more digits) is not found.
    const qlonglong code = txtCodigo->text().toLongLong(&isNumber);
    // An empty box fails the conversion, and so does 9999999999999999999, which is above the
    // 64-bit limit of 9223372036854775807. Both count as not found without a query.
    const int found = isNumber ? search_(dataset->connection(), code) : 0;
    if (found == 0) {
        if (notFoundClears_)
            link_.write(0);
        // The field may be unchanged here while the box holds the rejected code, so only a forced
        // refresh restores it. This comes before the error, so the box is already right while the
        // message is up.
        showAccount(true);
        ui::error(notFoundMessage_, this);
        return false;
    }
    // The order matters: the key is stored, then shown, then announced, as listeners expect to
    // find it in the field.
    link_.write(found);
    showAccount(true);
    emit accountChosen(found);
    return true;
}

// The superior's code and name both go through CTS_CTC, matched to the key of the superiors list.
void AddChartDisplayFields(data::Dataset& chart, data::Dataset& superiors, data::Dataset& classes,
                           data::Dataset& types) {
    chart.addLookupField(QStringLiteral("IDN_CTS"), {QStringLiteral("CTS_CTC")}, superiors,
                         {QStringLiteral("ID_CTC")}, QStringLiteral("IDN_CTC"));
    chart.addLookupField(QStringLiteral("CSP_CTC"), {QStringLiteral("CTS_CTC")}, superiors,
                         {QStringLiteral("ID_CTC")}, QStringLiteral("NOM_CTC"));
    chart.addLookupField(QStringLiteral("CLS_CTC"), {QStringLiteral("CSE_CTC")}, classes,
                         {QStringLiteral("ID_CSE")}, QStringLiteral("DSC_CSE"));
    chart.addLookupField(QStringLiteral("TPO_CTC"), {QStringLiteral("TIP_CTC")}, types,
                         {QStringLiteral("ID_TCT")}, QStringLiteral("DSC_TCT"));
}
