#include "WindowsOnScreen.h"

#include "ChildWindow.h"
#include "Dialogs.h"
#include "MainWindow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QHeaderView>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QStyle>
#include <QTableView>

namespace tallora::ui {

namespace {

// Answers every question No and lets every message pass.
class AnsweringNo : public DialogPresenter {
public:
    AnsweringNo() : previous_(setPresenter(this)) {}
    ~AnsweringNo() override { setPresenter(previous_); }
    AnsweringNo(const AnsweringNo&) = delete;
    AnsweringNo& operator=(const AnsweringNo&) = delete;
    void message(DialogKind, const QString&, QWidget*) override {}
    bool confirm(const QString&, QWidget*) override { return false; }
    QString chooseFolder(const QString&, const QString&, QWidget*) override { return {}; }

private:
    DialogPresenter* previous_;
};

void settle() {
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

void collect(QMenu* menu, const QStringList& skip, QList<QPointer<QAction>>& items) {
    for (QAction* action : menu->actions()) {
        if (action->isSeparator() || skip.contains(action->text()))
            continue;
        if (action->menu())
            collect(action->menu(), skip, items);
        else
            items << action;
    }
}

QString windowName(const QWidget* window) {
    return window->windowTitle().isEmpty() ? window->objectName() : window->windowTitle();
}

} // namespace

void ShowAtSize(MdiMainWindow& main, int width, int height) {
    main.setWindowState(Qt::WindowNoState);
    main.resize(width, height);
    main.show();
    settle();
}

QStringList OpenEveryMenuWindow(MdiMainWindow& main, const QStringList& skip) {
    AnsweringNo answers;
    QList<QPointer<QAction>> items;
    for (QAction* top : main.menuBar()->actions())
        if (top->menu() && top->isEnabled() && !skip.contains(top->text()))
            collect(top->menu(), skip, items);
    QStringList triggered;
    for (const QPointer<QAction>& item : items) {
        if (!item || !item->isEnabled())
            continue;
        triggered << item->text();
        item->trigger();
        settle();
    }
    return triggered;
}

QStringList ButtonsOutsideArea(MdiMainWindow& main) {
    QStringList outside;
    QWidget* viewport = main.mdiArea()->viewport();
    const QRect visible = viewport->rect();
    for (QMdiSubWindow* window : main.mdiArea()->subWindowList()) {
        if (!window->isVisible())
            continue;
        for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
            if (!button->isVisible() || button->text().isEmpty())
                continue;
            const QRect at(button->mapTo(viewport, QPoint(0, 0)), button->size());
            if (!visible.contains(at))
                outside << windowName(window) + QStringLiteral(": ") + button->text();
        }
    }
    return outside;
}

QStringList ElidedGridTexts(QWidget& root) {
    // Measured as the item views draw: a header keeps its margins on each side,
    // a cell the focus frame's margin and one pixel on each side.
    QStringList elided;
    for (QTableView* grid : root.findChildren<QTableView*>()) {
        if (!grid->isVisible() || !grid->model())
            continue;
        QWidget* window = grid->window();
        for (QWidget* w = grid->parentWidget(); w; w = w->parentWidget())
            if (qobject_cast<QMdiSubWindow*>(w)) {
                window = w;
                break;
            }
        const QAbstractItemModel& model = *grid->model();
        QHeaderView* header = grid->horizontalHeader();
        const int headerMargin =
            2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
        const int cellMargin =
            2 * (grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1);
        // A header is drawn bold over a selected row.
        QFont bold = header->font();
        bold.setBold(true);
        const QFontMetrics headerText(bold, header);
        const QFontMetrics cellText(grid->font(), grid->viewport());
        const int rows = std::min(model.rowCount(), 20);
        for (int c = 0; c < model.columnCount(); ++c) {
            if (grid->isColumnHidden(c))
                continue;
            const int width = grid->columnWidth(c);
            const QString caption = model.headerData(c, Qt::Horizontal).toString();
            auto cut = [&](const QString& text) {
                elided << QStringLiteral("%1: %2: %3").arg(windowName(window), caption, text);
            };
            if (headerText.horizontalAdvance(caption) + headerMargin > width)
                cut(caption);
            for (int r = 0; r < rows; ++r) {
                const QString text = model.index(r, c).data().toString();
                if (cellText.horizontalAdvance(text) + cellMargin > width) {
                    cut(text);
                    break;
                }
            }
        }
    }
    return elided;
}

} // namespace tallora::ui
