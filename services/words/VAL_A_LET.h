#pragma once
// AmountToWords: a money amount in Spanish capital words, as checks and payment
// receipts print it ("MIL QUINIENTOS CON 25/100"). A plain routine, exact on
// the amount's ten-thousandths; payables and receivables carry it.
//
//   QString words = AmountToWords(1, 1, Money::parse("1500.25"));  // MIL QUINIENTOS CON 25/100
//
// Gender 0 writes the units and hundreds of the thousands and the units group
// in feminine forms (UNA, DOSCIENTAS), 1 in masculine ones (UNO, DOSCIENTOS).
// CentsMode 0 writes the cents in words after "CON", 1 as "<n>/100", 2 in words
// followed by "CENTAVOS". The cents are the amount's fraction rounded to two
// places, halves up, with the carry into the units (20.995 reads VEINTIUNO).

#include "data/Money.h"

#include <QString>
#include <stdexcept>

// An amount below 0 or above 999,999,999,999.99, a Gender other than 0 or 1 or
// a CentsMode above 2. Its text is "ERROR EN ARGUMENTOS"; a caller shows it
// and writes nothing.
class AmountToWordsError : public std::invalid_argument {
public:
    AmountToWordsError();
};

// The words, trimmed; throws AmountToWordsError for invalid arguments.
QString AmountToWords(int Gender, int CentsMode, tallora::data::Money Amount);
