#pragma once
// Change stamps: tables that other programs edit at the same time carry a
// column COD_EDM INT, set to a fresh random stamp on every insert and update.
// Dataset::post() does it itself and refuses an update or delete whose row no
// longer carries the stamp it read (another user wrote it meanwhile).

namespace tallora::data {

// The name of the change-stamp column.
inline constexpr const char* ChangeStampColumn = "COD_EDM";

// A fresh change stamp: 1 to 10000000, never `previous`.
int NewChangeStamp(int previous);

} // namespace tallora::data
