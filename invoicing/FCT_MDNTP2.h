#pragma once
// TfrmMan_DNTP2: "Modificacion Descuento" of an order note: the percentage
// DES_NTP is typed in the form and kept only when a supervisor (group 1 or 2)
// authorises it with his login and password (AuthoriseDiscount, logged as
// "Modificacion de Descuento"); any other close puts the earlier one back.

#include "invoicing/FCT_MDFAC2.h"

namespace tallora::invoicing {

class TfrmMan_DNTP2 : public DiscountAuthorisation {
    Q_OBJECT

public:
    // Over the order note in insert or edit state.
    explicit TfrmMan_DNTP2(tallora::data::Dataset& note, QWidget* parent = nullptr);
};

} // namespace tallora::invoicing
