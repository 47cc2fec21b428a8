#pragma once
// Temporary keys for lines collected before their document has a key of its
// own. Every key comes from one server-side counter, so it is negative, never
// 0, and never the key another open form (in any program) is using.
//
//   const int DTA_COD = NewTemporaryKey(db);   // lines carry it until the save re-keys them

#include "data/Connection.h"

int NewTemporaryKey(tallora::data::Connection& connection);
