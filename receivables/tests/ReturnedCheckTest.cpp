// Returned checks: the menu's new row, the checks in their order, the save
// (entry with the commission, converted in a foreign account; ledger rows of
// type 8, own and twin; the customer's debt), the edit that keeps its entry,
// and the delete of everything it wrote.
