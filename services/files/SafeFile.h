#pragma once
// The safe file writer as the programs name it: WriteFileWhole, FileWriteError
// and the two modes of platform/data/SafeFile.h, where it is written once (the
// data layer's files and the report exports use it there). Library
// tallora_files.

#include "data/SafeFile.h"

using tallora::data::FileWriteError;
using tallora::data::PrivateFileMode;
using tallora::data::SharedFileMode;
using tallora::data::WriteFileWhole;
