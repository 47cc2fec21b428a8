#pragma once
// The RNC or cedula of a line of the purchase and sales registers.
//
//   RegisterTaxId(" 101-12345-6 ")  -> "101123456"
//   TaxIdType("101123456")          -> 1 (RNC), "00100000011" -> 2 (cedula), else 0

#include <QString>

namespace tallora::accounting {

// Trimmed and without any "-".
QString RegisterTaxId(const QString& stored);

// 1 when the trimmed text has 9 characters (an RNC), 2 when 11 (a cedula),
// 0 otherwise (not a valid tax number for the registers).
int TaxIdType(const QString& taxId);

} // namespace tallora::accounting
