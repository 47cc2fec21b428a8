#pragma once
// ReportError: what the report engine throws for a missing or malformed
// project, an unbound data connection, an unknown field or parameter, or a
// file it cannot write. It is a DataError, so the programs' default error
// dialog shows its (Spanish) message like any other failure.

#include "data/DataError.h"

namespace tallora::report {

class ReportError : public tallora::data::DataError {
public:
    explicit ReportError(const QString& message) : DataError(message) {}
};

} // namespace tallora::report
