#pragma once
// OpeningBalanceEditor: the window that adds and edits one opening balance
// (a bank account's, a customer's, a supplier's) over its list's row. A
// program declares its Shape and nothing else: the table's suffix, the boxes
// top to bottom, the checks, where the currency and the party's account come
// from, the entry's tag and detail, the row's mirror copy and what posts with
// it beyond its entry.
//
//   TfrmMan_BIC2::TfrmMan_BIC2(ReceivablesContext main, QWidget* parent)
//       : OpeningBalanceEditor(*main.data().CLT_BIC, {
//             .suffix = "BIC", .size = {460, 300},
//             .boxes = {Code(), Date(), Lookup("cbxCliente", "Cliente:", "COD_CLT",
//                       *main.data().DAT_CLT, "ID_CLT", "NOM_CLT"), Value(), ...},
//             .partyColumn = "COD_CLT", .valueRequired = true,
//             .currency = {"COD_MND"},
//             .tag = JournalTag::CustomerOpeningBalance,
//             .detail = "Cta. por Cobrar del Cliente:", .detailBox = "cbxCliente",
//             .partyAccount = Parameter("CXC_CTC"), .partyDebit = true,
//             .mirror = &CustomerOpeningBalanceMirror}, parent) {}
//
// The save ("&Aceptar", EditWindow's record save): the party must be chosen
// ("Tiene que especificar un Nombre"), then the declared choice, a value above
// 0 ("Tiene que especificar el Valor") and, in another currency, a rate above
// 0 ("Tiene que especificar la Tasa"), then the program's own check. Inside
// the unit of work that check runs again with its reads locked, the
// parameter row gives the adjustments account (CDA_CTC); the row is posted,
// its entry (PostOpeningBalanceEntry) and its key in COD_DRO, then
// `afterEntry`; the row's twin, then `afterTwin`.

#include "common/MaintenanceWindows.h"
#include "common/ParameterRow.h"
#include "posting/InterDatCom.h"
#include "posting/SettingAccounts.h"

#include <QHash>
#include <QSize>
#include <functional>
#include <optional>
#include <vector>

class OpeningBalanceEditor : public EditWindow {
    Q_OBJECT
public:
    // One box of the form. Code shows the key (read only), Date, Value, Rate
    // and Notes edit FCH_, VAL_, TDC_ and NTS_ of the suffix; Lookup sets
    // `column` to the key of the row picked from `list` by its text.
    struct Box {
        enum class Kind { Code, Date, Lookup, Value, Rate, Notes };
        Kind kind = Kind::Code;
        QString name = {};  // txtFecha
        QString label = {}; // "Fecha:"
        QString column = {};
        tallora::data::Dataset* list = nullptr;
        QString listKey = {}, listText = {};
    };
    static Box Code() {
        return {Box::Kind::Code, QStringLiteral("txtCodigo"), QStringLiteral("Codigo:")};
    }
    static Box Date() {
        return {Box::Kind::Date, QStringLiteral("txtFecha"), QStringLiteral("Fecha:")};
    }
    static Box Value() {
        return {Box::Kind::Value, QStringLiteral("txtValor"), QStringLiteral("Valor:")};
    }
    static Box Rate() {
        return {Box::Kind::Rate, QStringLiteral("txtTasa"), QStringLiteral("Tasa:")};
    }
    static Box Notes() {
        return {Box::Kind::Notes, QStringLiteral("memNotas"), QStringLiteral("Notas:")};
    }
    static Box Lookup(const QString& name, const QString& label, const QString& column,
                      tallora::data::Dataset& list, const QString& key, const QString& text) {
        return {Box::Kind::Lookup, name, label, column, &list, key, text};
    }

    // Where the balance's currency is: `column` of its own row, or, with
    // `table`, that table's `column` on the row (by `key`) its party names.
    // Any currency but 0 converts the entry at the balance's rate.
    struct Currency {
        QString column;
        QString table = {}, key = {};
    };

    // The account the party's line posts to, read inside the save.
    using PartyAccount = std::function<SettingAccount(
        tallora::data::Connection&, const ParameterRow&, tallora::data::Dataset&)>;
    // A posting account column of the parameter row.
    static PartyAccount Parameter(const char* column);

    struct Shape {
        QString suffix = {};  // BIB: the columns ID_BIB, FCH_BIB, ...; frmMan_BIB2
        QString caption = {}; // the caption before the list sets it; empty: none
        QSize size = {};
        std::vector<Box> boxes = {};
        QString partyColumn = {}; // COD_CBN
        // A column that must hold one of `choices`, refused with `choiceMessage`.
        QString choiceColumn = {};
        QList<int> choices = {};
        QString choiceMessage = {};
        bool valueRequired = false;
        Currency currency = {};
        // The program's last check: its refusal, or none. It runs again first
        // inside the save's unit of work with `locking` true, reading what it
        // depends on with a lock (FOR UPDATE); a refusal there is thrown as
        // DataError.
        std::function<std::optional<QString>(tallora::data::Connection&, tallora::data::Dataset&,
                                             bool locking)>
            check = {};
        QString (*tag)(const QString& id) = nullptr;
        // The entry's detail: this, the text of box `detailBox`, " y de Valor
        // Total:" and the value as shown.
        QString detail = {};
        QString detailBox = {};
        PartyAccount partyAccount = {};
        bool partyDebit = true;
        bool keepPartyExact = false;
        const DocumentMirror* mirror = nullptr;
        // What else posts with the row (its key), and with its twin (own key, twin key).
        std::function<void(tallora::data::Connection&, tallora::data::Dataset&, int)> afterEntry =
            {};
        std::function<void(tallora::data::Connection&, tallora::data::Dataset&, int, int)>
            afterTwin = {};
    };

    OpeningBalanceEditor(tallora::data::Dataset& dataset, Shape shape, QWidget* parent = nullptr);

    // The box named `name` (Box::name), or null.
    QWidget* box(const QString& name) const { return boxes_.value(name); }

protected:
    bool checkRecord() override;
    // The accounts and currency the balance posts with, read with the save.
    void beforePost(tallora::data::DatasetState state) override;
    void postEntries(int id, tallora::data::DatasetState state) override;
    void mirrorCopy(int id, tallora::data::DatasetState state) override;

private:
    QString column(const char* prefix) const { return QLatin1String(prefix) + shape_.suffix; }
    std::optional<QString> refusal();
    bool foreign();

    Shape shape_;
    QHash<QString, QWidget*> boxes_;
    SettingAccount party_;
    SettingAccount adjustments_;
    bool foreign_ = false;
};
