#pragma once
// A customer's mirror copy and its delete, the same in every program that
// keeps customers (invoicing's and receivables' customer lists).
//
// A customer is refused deletion while any row of the suite names it, in
// this database or, under its twin, in the mirror database: the tables that
// do are listed once, in CustomerMaster() (common/NamedMasters.h; a program
// that adds a table naming a customer adds it there). They are read before
// the question and again inside the delete, with the customer locked, so a
// document saved meanwhile keeps him. A customer that nothing names goes
// with its products (CLT_DTA) and its twin with the twin's products, in one
// unit of work: every save copies the customer to the mirror, so the delete
// always takes the twin along.
//
//   void TfrmMan_CLT31::cmdEliminarClick() { DeleteCurrentCustomer(*this); }

#include "common/NamedMasters.h"
#include "posting/InterDatCom.h"

#include <QString>
#include <vector>

class ListWindow;
namespace tallora::data {
class Connection;
}

namespace tallora::customers {

// Every column of the suite that names a customer (CustomerMaster()'s).
const std::vector<MasterReference>& CustomerReferences();

// The customer alone, as a save copies it (no key translated).
extern const DocumentMirror CustomerMirror;
// The customer with its products filed under the twin (their article the
// article's twin), as a delete removes it.
extern const DocumentMirror CustomerWithProductsMirror;

// "Este Cliente no se puede eliminar, porque" CR LF "tiene Referencias relacionadas".
extern const QString CustomerReferencedMessage;

// Whether any referencing row names customer `customer` here, or one of its
// twins in the mirror database.
bool IsCustomerReferenced(tallora::data::Connection& db, int customer);

// What goes with customer `customer` (not its own row): its products, and its
// twins with theirs. For the delete's unit of work.
void RemoveCustomerCompanions(tallora::data::Connection& db, int customer);

// "E&liminar" of a customer list on DAT_CLT: nothing to delete ("No hay
// Clientes para ELIMINAR"), a customer still named (CustomerReferencedMessage),
// or the question with the customer's name; Yes deletes the customer with its
// companions in one unit of work. Returns whether it was deleted.
bool DeleteCurrentCustomer(ListWindow& list);

} // namespace tallora::customers
