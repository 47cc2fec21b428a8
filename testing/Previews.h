#pragma once
// The print previews a program has open, as its user sees them: windows of
// their own, shown. A print path is tested by what it leaves on the screen
// once the window that asked for the print is gone:
//
//   dialogs.expectConfirm("Desea imprimir esta Nota de Debito?", true);
//   QPointer<QWidget> editor = ...; editor->cmdAceptarClick();
//   ExpectOnePreviewOnceGone(editor, "1,160.00");   // one preview, still open
//
//   ExpectOnePreviewOnceGone(PrintedFromTheLastRow(p->NotasdeDebito2Click()), "1,160.00");

#include "report/Renderers.h"
#include "report/ReportPreview.h"

#include <QApplication>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <gtest/gtest.h>

namespace tallora::testing {

// The text of the pages of each preview shown now; each is closed and
// deleted on the way, so the next path starts with none.
inline QStringList TakeOpenPreviews() {
    QStringList printed;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* preview = qobject_cast<report::ReportPreview*>(window);
            preview && preview->isVisible()) {
            printed << (preview->document().pageCount() > 0
                            ? report::renderText(preview->document())
                            : QStringLiteral("(sin paginas)"));
            preview->close();
        }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return printed;
}

// The previews open once `asker` (the window whose action printed) is gone:
// closed by the test when it is still open, as a user closes a list after
// printing from it.
inline QStringList PreviewsOnceGone(const QPointer<QWidget>& asker) {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (asker)
        asker->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return TakeOpenPreviews();
}

// Expects one preview open once `asker` is gone, its pages holding `shown`.
inline void ExpectOnePreviewOnceGone(const QPointer<QWidget>& asker, const QString& shown) {
    const QStringList printed = PreviewsOnceGone(asker);
    ASSERT_EQ(printed.size(), 1);
    EXPECT_TRUE(printed[0].contains(shown)) << shown.toStdString() << "\n"
                                            << printed[0].toStdString();
}

// "&Imprimir" of a list on the document saved last: the list read again and
// moved to its last row, then printed. The list is the window that asked.
template <class List> QPointer<QWidget> PrintedFromTheLastRow(List* list) {
    if (!list) {
        ADD_FAILURE() << "the list did not open";
        return {};
    }
    list->dataset().requery();
    list->dataset().last();
    list->cmdImprimirClick();
    return list;
}

} // namespace tallora::testing
