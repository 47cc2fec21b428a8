#pragma once
// TfrmMan_PFPT2: a line of a paint formula ("Productos - Añadir" /
// "Productos - Modificar"): a paint article and its parts. It stays open for
// the next article after every line, added or modified. Formulas are not
// weighed: its "Pedir Peso" does nothing.

#include "inventory/ArticleLineDialog.h"

namespace tallora::inventory {

class TfrmMan_PFPT2 : public ArticleLineDialog {
    Q_OBJECT
public:
    explicit TfrmMan_PFPT2(tallora::data::Dataset& lines, QWidget* parent = nullptr);
};

// The articles paint forms take: kind 4, "Pinturas".
extern const QString PaintKind;

} // namespace tallora::inventory
