#pragma once
// Flag clearing and the text helpers of the posting modules.
//
//   ClearTableChanged(db, idSmod, "DAT_DRO");
//   PadText("123", 6, 0, '0')  -> "000123"      (alignment 0 right, 1 left)
//   RemoveChar("1-2-3", '-')   -> "123"

#include "data/Connection.h"

#include <QString>

// Clears one watched table's flag in one program's DAT_SMOD row.
void ClearTableChanged(tallora::data::Connection& connection, int idSmod, const QString& table);

// A text of exactly `width` characters: the text laid over the right end
// (alignment 0) or the left end (alignment 1) of `width` fill characters; any
// other alignment gives only the fill. A longer text is cut to `width`, keeping
// the characters on the aligned side.
QString PadText(const QString& text, int width, int alignment, QChar fill);

// The text without any occurrence of `character`.
QString RemoveChar(const QString& text, QChar character);

// False 0, True 1.
int BoolToBit(bool value);
