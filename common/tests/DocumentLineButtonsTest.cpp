// The line buttons every document editor takes from its base: each runs its
// handler, and F5, F6 and F7 on any grid of the lines (a note shows its lines
// in two grids on tabs) click them while the editor takes input.

#include "common/DocumentEditor.h"
#include "data/Dataset.h"
#include "testing/TestInstallation.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

using namespace tallora;
using namespace tallora::testing;

namespace {

class TwoGridEditor : public DocumentEditor {
public:
    TwoGridEditor(data::Dataset& note, data::Dataset& lines)
        : DocumentEditor(note, QStringLiteral("ID_NTP")) {
        first = new QTableView;
        second = new QTableView;
        auto* tabs = new QTabWidget;
        tabs->addTab(first, QStringLiteral("Todos los Trabajos"));
        tabs->addTab(second, QStringLiteral("Piezas Requeridas"));
        const LineButtons buttons = addLineButtons(
            tabs, {first, second}, [this] { ran += QStringLiteral("add "); },
            [this] { ran += QStringLiteral("remove "); },
            [this] { ran += QStringLiteral("modify "); });
        extra = LineButton("cmdModfDescuento", QStringLiteral("Modf. Descuento"));
        column = buttons.column;
        column->insertWidget(column->count() - 1, extra);
        fields()->addRow(buttons.row);
        addLineSet(lines, QStringLiteral("NTP_DTA"), QStringLiteral("COD_NTP"));
        openDocument();
    }

    QTableView* first;
    QTableView* second;
    QToolButton* extra;
    QVBoxLayout* column;
    QString ran;

protected:
    bool checkDocument() override { return true; }
};

TEST(DocumentLineButtonsTest, ButtonsAndKeysOnEveryGridRunTheLineHandlers) {
    data::Connection& db = TestInstallation::get().connection();
    data::Dataset note(db), lines(db);
    note.openTable("DAT_NTP", {.filter = "ID_NTP = 0"});
    lines.openTable("NTP_DTA", {.filter = "COD_NTP = 0"});
    note.append();
    auto* editor = new TwoGridEditor(note, lines);

    const struct {
        const char* button;
        const char* caption;
        const char* ran;
    } buttons[] = {{"cmdAnadir", "Añadir", "add "},
                   {"cmdRemover", "Remover", "remove "},
                   {"cmdModificar", "Modificar", "modify "}};
    for (const auto& b : buttons) {
        SCOPED_TRACE(b.button);
        auto* button = editor->findChild<QToolButton*>(QString::fromLatin1(b.button));
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->text(), QString::fromUtf8(b.caption));
        editor->ran.clear();
        button->click();
        EXPECT_EQ(editor->ran, QString::fromLatin1(b.ran));
    }

    const struct {
        Qt::Key key;
        const char* ran;
    } keys[] = {
        {Qt::Key_F5, "add "}, {Qt::Key_F6, "remove "}, {Qt::Key_F7, "modify "}, {Qt::Key_F8, ""}};
    for (QTableView* grid : {editor->first, editor->second})
        for (const auto& k : keys) {
            editor->ran.clear();
            QTest::keyClick(grid, k.key);
            EXPECT_EQ(editor->ran, QString::fromLatin1(k.ran)) << k.key;
        }

    // While the editor waits (a line dialog open over it) a key does nothing.
    editor->setEnabled(false);
    editor->ran.clear();
    QTest::keyClick(editor->second, Qt::Key_F5);
    EXPECT_EQ(editor->ran, QString());
    editor->setEnabled(true);

    // A window's own line button stands under the three, above the stretch.
    EXPECT_EQ(editor->column->indexOf(editor->extra), 3);
    EXPECT_NE(editor->column->itemAt(4)->spacerItem(), nullptr);
    editor->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A form whose keys work from any field (an exit, a supplier invoice): F5, F6
// and F7 from a box click the buttons, a disabled one not, the rest nothing.
TEST(DocumentLineButtonsTest, FormKeysClickTheButtonsFromAnyFieldWhileEnabled) {
    QWidget form;
    QString ran;
    auto* box = new QLineEdit(&form);
    const LineButtons buttons = MakeLineButtons(
        &form, nullptr, [&] { ran += QStringLiteral("add "); },
        [&] { ran += QStringLiteral("remove "); }, [&] { ran += QStringLiteral("modify "); },
        "CTA");
    EXPECT_EQ(buttons.add->objectName(), QStringLiteral("cmdAnadirCTA"));
    EXPECT_EQ(buttons.modify->toolTip(), QStringLiteral("Modificar"));
    EXPECT_EQ(buttons.column, nullptr);
    for (QToolButton* b : {buttons.add, buttons.remove, buttons.modify})
        b->setParent(&form);
    AddFormLineKeys(buttons, &form);
    form.show();
    QApplication::setActiveWindow(&form);
    box->setFocus();

    const struct {
        Qt::Key key;
        const char* ran;
    } keys[] = {
        {Qt::Key_F5, "add "}, {Qt::Key_F6, "remove "}, {Qt::Key_F7, "modify "}, {Qt::Key_F8, ""}};
    for (const auto& k : keys) {
        ran.clear();
        QTest::keyClick(box, k.key);
        EXPECT_EQ(ran, QString::fromLatin1(k.ran)) << k.key;
    }
    buttons.add->setEnabled(false);
    ran.clear();
    QTest::keyClick(box, Qt::Key_F5);
    EXPECT_EQ(ran, QString());
}

} // namespace
