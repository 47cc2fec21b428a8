#pragma once
// What the tax registers, returns and queries count as a sale: the sales
// service's definition (services/sales/MonthSales.h).

#include "services/sales/MonthSales.h"

namespace tallora::accounting {

using tallora::sales::NotAnnulledInvoice;

} // namespace tallora::accounting
