// The maintenance window bases on their own.

#include "common/MaintenanceWindows.h"
#include "data/Dataset.h"
#include "testing/Fixtures.h"
#include "testing/TestInstallation.h"

#include <QLabel>
#include <gtest/gtest.h>

using namespace tallora;
using namespace tallora::testing;

namespace {

TEST(CodeSearchWindow, MovesToTheCodeTypedAndOtherwiseStays) {
    ClearAccounts();
    const int first = AddAccount({.code = 1, .name = "Activos"});
    const int current = AddAccount({.code = 11, .name = "Activos Corrientes", .superior = first});
    // A code beyond 32 bits, and a key that a 32-bit number wrapping around would name.
    constexpr qint64 longCode = 9200000000000000001LL;
    const int longAccount = AddAccount({.code = longCode, .name = "Codigo largo"});
    const QString wrapsToCurrent = QString::number((qint64(1) << 32) + current);

    data::Dataset accounts(TestInstallation::get().connection());
    accounts.openTable("DAT_CTC", {.filter = "ID_CTC > 0", .orderBy = "IDO_CTC"});
    using Kind = CodeSearchWindow::Kind;
    const struct Case {
        const char* what;
        Kind kind;
        QString field, typed;
        bool editing;
        int expected; // ID_CTC after the search, which starts on the first account
    } cases[] = {
        {"a 64-bit code", Kind::Int64, "IDN_CTC", QString::number(longCode), false, longAccount},
        {"a short code", Kind::Int64, "IDN_CTC", "11", false, current},
        {"a key", Kind::Int32, "ID_CTC", QString::number(current), false, current},
        {"not found", Kind::Int64, "IDN_CTC", "999", false, first},
        {"empty", Kind::Int64, "IDN_CTC", "", false, first},
        {"beyond 64 bits", Kind::Int64, "IDN_CTC", "9999999999999999999", false, first},
        {"beyond 32 bits", Kind::Int32, "ID_CTC", wrapsToCurrent, false, first},
        {"while editing", Kind::Int64, "IDN_CTC", "11", true, first},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        accounts.first();
        if (c.editing)
            accounts.edit();
        CodeSearchWindow search("Buscar - Catalogo de Cuentas", "Cod. Cuenta:", accounts, c.field,
                                c.kind);
        EXPECT_EQ(search.windowTitle(), "Buscar - Catalogo de Cuentas");
        EXPECT_EQ(search.lblBuscar->text(), "Cod. Cuenta:");
        search.txtValor->setText(c.typed);
        search.cmdBuscarClick();
        EXPECT_EQ(accounts.field("ID_CTC").asInt(), c.expected);
        EXPECT_EQ(accounts.isEditing(), c.editing) << "the edit is left alone";
        if (c.editing)
            accounts.cancel();
    }
    ClearAccounts();
}

} // namespace
