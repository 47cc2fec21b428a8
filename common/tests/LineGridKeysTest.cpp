// The keys of a line grid: F5, F6 and F7 click their enabled buttons, other
// keys stay the grid's, and Ctrl+Tab leaves the grid even inside the MDI
// area, which takes that key for itself.

#include "common/LineGridKeys.h"

#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

TEST(LineGridKeysTest, KeysClickTheLineButtonsAndCtrlTabLeavesTheGrid) {
    QMainWindow main;
    auto* area = new QMdiArea;
    main.setCentralWidget(area);
    auto* form = new QWidget;
    auto* grid = new QTableWidget(3, 2);
    QToolButton add, remove, modify;
    QPushButton accept(QStringLiteral("&Aceptar"));
    auto* layout = new QVBoxLayout(form);
    layout->addWidget(grid);
    layout->addWidget(&accept);
    area->addSubWindow(form)->show();
    QMdiSubWindow* other = area->addSubWindow(new QWidget);
    other->show();
    area->setActiveSubWindow(area->subWindowList().first());
    int left = 0;
    AddLineGridKeys(grid, &add, &remove, &modify, [&] {
        ++left;
        accept.setFocus(Qt::TabFocusReason);
    });
    QString clicked;
    for (auto [button, name] : {std::pair{&add, "add"}, {&remove, "remove"}, {&modify, "modify"}})
        QObject::connect(button, &QToolButton::clicked, [&clicked, name = name] {
            clicked += QString::fromLatin1(name) + QLatin1Char(' ');
        });
    main.show();
    QApplication::setActiveWindow(&main);
    grid->setFocus();
    ASSERT_TRUE(grid->hasFocus());

    const struct Case {
        Qt::Key key;
        const char* clicked;
    } cases[] = {
        {Qt::Key_F5, "add "}, {Qt::Key_F6, "remove "}, {Qt::Key_F7, "modify "}, {Qt::Key_F8, ""}};
    for (const Case& c : cases) {
        clicked.clear();
        QTest::keyClick(grid, c.key);
        EXPECT_EQ(clicked, QString::fromLatin1(c.clicked)) << c.key;
    }
    // A disabled button is not clicked.
    clicked.clear();
    remove.setEnabled(false);
    QTest::keyClick(grid, Qt::Key_F6);
    EXPECT_EQ(clicked, QString());

    // Ctrl+Tab: to the form's button, not to the MDI area's next window.
    QTest::keyClick(grid, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(left, 1);
    EXPECT_TRUE(accept.hasFocus());
    EXPECT_EQ(area->activeSubWindow(), area->subWindowList().first());
    // Once the grid has lost the focus, Ctrl+Tab is the area's again.
    QTest::keyClick(&accept, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(left, 1);
}

} // namespace
