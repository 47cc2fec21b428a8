#pragma once
// The mirror copy of the small masters' rows (common/Masters.h): a master's
// row is a document without lines, its twin saved and removed by MirrorSave
// and MirrorRemove, forced or left to the switches as its MasterTable says.
// Every program that declares masters hands it to its MasterLists:
//
//   masters_ = std::make_unique<MasterLists>(*this, MirroredMasters());

#include "common/Masters.h"

const MasterTwins& MirroredMasters();
