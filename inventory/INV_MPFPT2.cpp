/*
 * Builds the paint formula line dialog on ArticleLineDialog, limited by PaintKind, and refreshes
 * the article once at opening.
 */
#include "inventory/INV_MPFPT2.h"

namespace tallora::inventory {

const QString PaintKind = QStringLiteral("COD_CSA = 4");

TfrmMan_PFPT2::TfrmMan_PFPT2(tallora::data::Dataset& lines, QWidget* parent)
    : ArticleLineDialog(lines, {PaintKind, false}, parent) {
    setObjectName(QStringLiteral("frmMan_PFPT2"));
    setWindowTitle(QStringLiteral("Productos"));
    cbxProductoClick();
}

} // namespace tallora::inventory
