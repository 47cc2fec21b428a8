/*
 * Describes, as constants built at program start, which table a row lives in and which of its
 * columns hold keys of other tables, so that a mirror copy can put the twins' keys there. The
 * objects are visible to other sources only because the included header declares them extern
 * first.
 */
#include "services/sales/SalesMirrors.h"

namespace {

TCampos Key(const char* column, const char* table, const char* key) {
    return {QString::fromLatin1(column), QString::fromLatin1(table), QString(),
            QString::fromLatin1(key)};
}

// COD_CLT and COD_CLT2 both point at DAT_CLT, one entry per column. Both invoice mirrors take this
// list, so a key added here reaches the two of them.
std::vector<TCampos> InvoiceKeys() {
    return {Key("COD_ORD", "DAT_ORD", "ID_ORD"),  Key("COD_DRO", "DAT_DRO", "ID_DRO"),
            Key("COD_CLT", "DAT_CLT", "ID_CLT"),  Key("COD_VHC", "DAT_VHC", "ID_VHC"),
            Key("COD_CLT2", "DAT_CLT", "ID_CLT"), Key("COD_VND", "DAT_VND", "ID_VND"),
            Key("COD_NCCL", "NCF_CTL", "ID_NCCL")};
}

} // namespace

const DocumentMirror CustomerInvoiceMirror{
    QStringLiteral("DAT_FAC"), QStringLiteral("ID_FAC"), InvoiceKeys(), {}};

const DocumentMirror InvoiceWithLinesMirror{QStringLiteral("DAT_FAC"),
                                            QStringLiteral("ID_FAC"),
                                            InvoiceKeys(),
                                            {{QStringLiteral("FAC_DTA"),
                                              QStringLiteral("COD_FAC"),
                                              {Key("COD_ATR", "DAT_ATR", "ID_ATR")},
                                              MirrorMode::LinesUnderTwin}}};

const DocumentMirror ReceivableMirror{
    QStringLiteral("FAC_CXC"), QStringLiteral("ID_CXC"), {Key("COD_FAC", "DAT_FAC", "ID_FAC")}, {}};
