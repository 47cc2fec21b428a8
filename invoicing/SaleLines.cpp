/*
 * Supplies the stored form of a line's description and keeps an editor disabled while windows
 * opened from it remain open.
 */
#include "invoicing/SaleLines.h"

#include "common/MaintenanceWindows.h"

namespace tallora::invoicing {

const SaleLineKind InvoiceLines{QStringLiteral("FAC"), QStringLiteral("Ordenes de Pedido - "),
                                QStringLiteral("Nomb. de Articulo:"), true, true};

QString StoredLineDescription(const QString& typed) {
    const QString trimmed = typed.trimmed();
    return trimmed.isEmpty() ? QStringLiteral(" ") : trimmed;
}

// With two windows open, closing one leaves the editor disabled until the second goes. Both
// signals are handled because a closed window may not be destroyed yet, and one may be destroyed
// without closing. The handlers capture this, so the SaleWindows object must outlive its windows.
void SaleWindows::show(QWidget* editor, ui::ChildWindow* window) {
    open_.append(window);
    editor->setEnabled(false);
    QPointer<QWidget> owner(editor);
    QObject::connect(window, &QObject::destroyed, window, [this, owner] {
        open_.removeIf([](const QPointer<ui::ChildWindow>& w) { return w.isNull(); });
        if (open_.isEmpty() && owner)
            owner->setEnabled(true);
    });
    QObject::connect(window, &ui::ChildWindow::closed, window, [this, owner, window] {
        open_.removeIf(
            [window](const QPointer<ui::ChildWindow>& w) { return w.isNull() || w == window; });
        if (open_.isEmpty() && owner)
            owner->setEnabled(true);
    });
    showBeside(editor, window);
}

void SaleWindows::closeAll() {
    // Iterates over a copy, because closing a window runs the handler that removes entries from
    // open_.
    const auto windows = open_;
    for (const QPointer<ui::ChildWindow>& w : windows)
        if (w)
            w->close();
}

} // namespace tallora::invoicing
