#pragma once
// The rights of a user as the "&Restricciones" page shows them: one row per
// check box, naming its module tab, its caption and its DAT_USR column. The
// same table builds the boxes, fills them and tells the save which columns
// are rights, so a column cannot be shown and forgotten, or saved unseen.

#include <QList>
#include <QString>

namespace tallora::administration {

struct RightBox {
    QString tab;     // the module's tab on "&Restricciones"
    QString caption; // the box
    QString column;  // its 0/1 column of DAT_USR
    bool inGroup;    // inside "Accesos Permitidos" (else above it, beside the access box)
};

// Every rights box, tab by tab in the order the page shows them.
const QList<RightBox>& UserRightBoxes();
// The module tabs in their order.
QStringList UserRightTabs();

} // namespace tallora::administration
