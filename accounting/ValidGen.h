#pragma once
// Period locks of the manual journal.

#include "data/Connection.h"

#include <QDate>

namespace tallora::accounting {

// 1 when `date` is locked by an enabled transaction lock (DAT_BDT), else 0. A
// lock period contains its first and last day; a one-day lock (first day =
// last day) locks every date up to and including its day. A date that is not
// given is not locked.
int IsDateLocked(tallora::data::Connection& connection, const QDate& date);

} // namespace tallora::accounting
