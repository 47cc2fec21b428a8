#pragma once
// AssetsContext: what a fixed-assets form needs of its program (the
// connection, the data module TCDA_Dat, the rights read again at the action,
// the report helper, the session's user): the main window TfrmMen_CDA
// provides it, and a test may give a context of its own.

#include "common/ProgramContext.h"

namespace tallora::assets {

class TCDA_Dat;

using AssetsContext = ProgramContextFor<TCDA_Dat>;

} // namespace tallora::assets
