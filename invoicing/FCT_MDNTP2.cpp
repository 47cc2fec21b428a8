/*
 * Ties the shared discount authorisation to the order note's DES_NTP, with a log text of its own.
 */
#include "invoicing/FCT_MDNTP2.h"

namespace tallora::invoicing {

TfrmMan_DNTP2::TfrmMan_DNTP2(tallora::data::Dataset& note, QWidget* parent)
    : DiscountAuthorisation(note, QStringLiteral("DES_NTP"),
                            QStringLiteral("Modificacion de Descuento"), parent) {
    setObjectName(QStringLiteral("frmMan_DNTP2"));
}

} // namespace tallora::invoicing
