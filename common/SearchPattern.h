#pragma once
// The pattern of a "contains" search: the LIKE that finds texts holding what
// the user typed, literally, whatever it contains. Every search box that
// looks for a part of a name, plate or subject binds it:
//
//   q.bind(ContainsPattern(txtNombre->text()));   // "... NOM_ATR LIKE ? ESCAPE '!'"
//
// The one escaper lives with the data layer (data/LikePattern.h); the forms
// name it unqualified.

#include "data/LikePattern.h"

using tallora::data::ContainsPattern;
