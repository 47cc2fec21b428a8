/*
 * Cleans a tax number, then classes it by length alone, so an uncleaned "101-12345-6" (11
 * characters) passes for a cedula.
 */
#include "accounting/tax/TaxIds.h"

#include "posting/SIS_FUN.h"

namespace tallora::accounting {

QString RegisterTaxId(const QString& stored) {
    return RemoveChar(stored.trimmed(), u'-');
}

int TaxIdType(const QString& taxId) {
    switch (taxId.trimmed().size()) {
    case 9:
        return 1;
    case 11:
        return 2;
    default:
        return 0;
    }
}

} // namespace tallora::accounting
