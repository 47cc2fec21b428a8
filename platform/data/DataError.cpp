#include "DataError.h"

namespace tallora::data {

DataError::DataError(const QString& message, const QString& sqlState, int serverCode)
    : std::runtime_error(message.toStdString()), message_(message), sqlState_(sqlState),
      serverCode_(serverCode) {}

} // namespace tallora::data
