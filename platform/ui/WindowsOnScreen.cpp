/*
 * Opens a program's windows much as a user would and reports, as lines of text, what is cut off,
 * out of view or empty. One group of functions brings windows up and lets the event loop settle;
 * the other inspects what is there, and an empty list means nothing was found. The size checks
 * skip controls that are not visible, so OnEveryPage turns the tab pages and runs a check on each.
 * While menus and editors are being opened, a temporary presenter answers the dialogs so that none
 * waits for a person.
 */
#include "WindowsOnScreen.h"

#include "Application.h"
#include "ChildWindow.h"
#include "DataControls.h"
#include "Dialogs.h"
#include "MainWindow.h"
#include "data/Dataset.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTextDocument>
#include <QToolButton>

namespace tallora::ui {

namespace {

// Answers every question No and lets every message pass.
class AnsweringNo : public DialogPresenter {
public:
    // Installed for the object's lifetime only; a local variable is enough to cover one function,
    // early returns and exceptions included.
    AnsweringNo() : previous_(setPresenter(this)) {}
    ~AnsweringNo() override { setPresenter(previous_); }
    // A copy would put the earlier presenter back a second time when it is destroyed.
    AnsweringNo(const AnsweringNo&) = delete;
    AnsweringNo& operator=(const AnsweringNo&) = delete;
    void message(DialogKind, const QString&, QWidget*) override {}
    bool confirm(const QString&, QWidget*) override { return false; }
    QString chooseFolder(const QString&, const QString&, QWidget*) override { return {}; }

private:
    DialogPresenter* previous_;
};

void settle() {
    // Handling one round of events can post more, such as layouts and repaints, so a few rounds
    // are run. The count is fixed, so this ends even if events keep coming.
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

// Goes depth first and keeps only the entries that can be triggered. Skipping a submenu by its
// text leaves out everything below it. The pointers are guarded because triggering one entry may
// delete another.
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

// The child window a control sits in, or its top-level window.
QWidget* windowOf(QWidget* control) {
    // The nearest subwindow wins, so a control is reported under its own form and not under the
    // main window.
    for (QWidget* w = control->parentWidget(); w; w = w->parentWidget())
        if (qobject_cast<QMdiSubWindow*>(w))
            return w;
    return control->window();
}

// A text as a control draws it: "&&" is one "&", a single "&" marks the
// mnemonic and is not drawn.
QString drawnText(QString text, bool mnemonic) {
    if (!mnemonic)
        return text;
    // Doubled ampersands are set aside as a control character first, so that removing the single
    // ones cannot touch them: "&Save && Exit" becomes "Save & Exit".
    static const QRegularExpression single(QStringLiteral("&(?!&)"));
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(single);
    text.replace(QStringLiteral("\x01"), QStringLiteral("&"));
    return text;
}

int widestLine(const QFontMetrics& metrics, const QString& text) {
    int widest = 0;
    // horizontalAdvance does not break lines, so each line is measured alone and the widest
    // counts.
    for (const QString& line : text.split(QLatin1Char('\n')))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    return widest;
}

// Parts of another control (a drop-down's or a spin box's line edit, the
// scroll arrows of a tab bar, a grid's cells and headers), which their owner
// lays out.
bool isPartOfAnother(const QWidget* control) {
    for (const QWidget* w = control->parentWidget(); w; w = w->parentWidget()) {
        if (qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
            qobject_cast<const QTabBar*>(w) || qobject_cast<const QAbstractItemView*>(w) ||
            qobject_cast<const QScrollBar*>(w))
            return true;
        // The search ends at the child window; whatever holds that window does not lay out its
        // controls.
        if (qobject_cast<const QMdiSubWindow*>(w))
            return false;
    }
    return false;
}

// The table a list box lists: a table dataset's, or the first one a query
// reads from.
QString listedTable(const data::Dataset& list) {
    const QString sql = list.querySql();
    if (sql.isEmpty())
        return list.tableName().toUpper();
    static const QRegularExpression from(QStringLiteral("\\bFROM\\s+([`\\w.]+)"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = from.match(sql);
    if (!m.hasMatch())
        return {};
    // From "select * from `shop`.`items`" the capture is `shop`.`items`; without backquotes and
    // schema it becomes ITEMS. With no dot lastIndexOf gives -1, so mid(0) keeps the whole name.
    QString table = m.captured(1).remove(QLatin1Char('`'));
    return table.mid(table.lastIndexOf(QLatin1Char('.')) + 1).toUpper();
}

// The rows a grid shows at least, so that a person sees the lines it lists.
constexpr int LeastGridRows = Grid::LeastVisibleRows;

QString controlName(const QWidget* control, const QString& text = {}) {
    if (!text.isEmpty())
        return text;
    // The class name still gives a reader something to look for when the control has neither text
    // nor object name.
    return control->objectName().isEmpty() ? QString::fromLatin1(control->metaObject()->className())
                                           : control->objectName();
}

} // namespace

void ShowAtSize(MdiMainWindow& main, int width, int height) {
    // A maximised window would not take the size asked for, so the state is cleared first.
    main.setWindowState(Qt::WindowNoState);
    main.resize(width, height);
    main.show();
    settle();
}

QStringList OpenEveryMenuWindow(MdiMainWindow& main, const QStringList& skip) {
    AnsweringNo answers;
    // Gathered in full before anything is triggered, because a handler may change the menus while
    // they are being walked.
    QList<QPointer<QAction>> items;
    for (QAction* top : main.menuBar()->actions())
        if (top->menu() && top->isEnabled() && !skip.contains(top->text()))
            collect(top->menu(), skip, items);
    QStringList triggered;
    for (const QPointer<QAction>& item : items) {
        // Checked when its turn comes: an entry triggered earlier may have deleted or disabled
        // this one.
        if (!item || !item->isEnabled())
            continue;
        // The text is noted before triggering, since the action may not survive its own handler.
        triggered << item->text();
        runReportingErrors([&] { item->trigger(); });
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
            // The button's rectangle in the viewport's coordinates. A button 80 wide at x 950 in a
            // viewport 1000 wide ends 30 too far and is reported; being partly visible is not
            // enough.
            const QRect at(button->mapTo(viewport, QPoint(0, 0)), button->size());
            if (!visible.contains(at))
                outside << windowName(window) + QStringLiteral(": ") + button->text();
        }
    }
    return outside;
}

namespace {

// How wide a grid's column must be for its header and its first page's texts
// to be drawn whole, measured as the item views draw: a header keeps its
// margins on each side, a cell the focus frame's margin and one pixel on each
// side; a header is drawn bold over a selected row. The text that needs the
// most comes with it.
struct ColumnNeed {
    int width = 0;
    QString text;
    int rightMargin = 0; // of `width`, the blank after the text
};

ColumnNeed columnNeed(const QTableView& grid, int column) {
    // The grid must have a model; both callers make sure of it.
    const QAbstractItemModel& model = *grid.model();
    QHeaderView* header = grid.horizontalHeader();
    const int headerMargin =
        2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    const int cellMargin =
        2 * (grid.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &grid) + 1);
    // Measured in bold whatever the selection is now, so the answer does not change when a row is
    // selected.
    QFont bold = header->font();
    bold.setBold(true);
    const QFontMetrics headerText(bold, header);
    const QFontMetrics cellText(grid.font(), grid.viewport());
    const QString caption = model.headerData(column, Qt::Horizontal).toString();
    // The caption is the starting need, and only a strictly wider cell replaces it. An empty model
    // therefore still asks for room for its header.
    ColumnNeed need{headerText.horizontalAdvance(caption) + headerMargin, caption,
                    headerMargin / 2};
    // At most 20 rows are read, which keeps the check quick on a long table.
    const int rows = std::min(model.rowCount(), 20);
    for (int r = 0; r < rows; ++r) {
        const QString text = model.index(r, column).data().toString();
        const int width = cellText.horizontalAdvance(text) + cellMargin;
        if (width > need.width)
            need = {width, text, cellMargin / 2};
    }
    return need;
}

} // namespace

QStringList ElidedGridTexts(QWidget& root) {
    QStringList elided;
    for (QTableView* grid : root.findChildren<QTableView*>()) {
        if (!grid->isVisible() || !grid->model())
            continue;
        const QAbstractItemModel& model = *grid->model();
        for (int c = 0; c < model.columnCount(); ++c) {
            if (grid->isColumnHidden(c))
                continue;
            const ColumnNeed need = columnNeed(*grid, c);
            // The result names the widest text, which need not be the only one cut in that column.
            if (need.width > grid->columnWidth(c))
                elided << QStringLiteral("%1: %2: %3")
                              .arg(windowName(windowOf(grid)),
                                   model.headerData(c, Qt::Horizontal).toString(), need.text);
        }
    }
    return elided;
}

QStringList OpenEveryEditor(MdiMainWindow& main) {
    AnsweringNo answers;
    QStringList opened;
    // Buttons are gathered before the first click, since a click may open or close windows and
    // change the lists being walked.
    auto press = [&](const QStringList& captions) {
        QList<QPointer<QAbstractButton>> buttons;
        for (QMdiSubWindow* window : main.mdiArea()->subWindowList())
            for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
                const QString caption = drawnText(button->text(), true);
                // The tooltip is compared too, for buttons that show only an icon.
                if (captions.contains(caption) || captions.contains(button->toolTip()))
                    buttons << button;
            }
        for (const QPointer<QAbstractButton>& button : buttons) {
            if (!button || !button->isVisible() || !button->isEnabled())
                continue;
            // The windows a click opened are those missing from this list; one that was already in
            // the area does not count as opened.
            const QList<QMdiSubWindow*> before = main.mdiArea()->subWindowList();
            // As a user's click: what the handler throws is its error dialog.
            runReportingErrors([&] { button->click(); });
            settle();
            for (QMdiSubWindow* window : main.mdiArea()->subWindowList())
                if (!before.contains(window))
                    opened << windowName(window);
        }
    };
    // Two passes, not one list of captions: the second gathers its buttons anew and so also
    // reaches those in windows the first one opened.
    press({QStringLiteral("Agregar")});
    press({QStringLiteral("Añadir")});
    return opened;
}

QStringList OnEveryPage(QWidget& root, const std::function<QStringList(QWidget&)>& check) {
    QStringList found = check(root);
    for (QTabWidget* tabs : root.findChildren<QTabWidget*>()) {
        if (!tabs->isVisible())
            continue;
        const int shown = tabs->currentIndex();
        for (int i = 0; i < tabs->count(); ++i) {
            // The page on display was already covered by check(root), and a user cannot reach a
            // disabled or hidden tab.
            if (i == shown || !tabs->isTabEnabled(i) || !tabs->isTabVisible(i))
                continue;
            tabs->setCurrentIndex(i);
            // A page gets its final layout only once the events are processed; measuring before
            // that could report sizes that never reach the screen.
            settle();
            for (const QString& text : check(*tabs->widget(i)))
                if (!found.contains(text))
                    found << text;
        }
        // Put back so that later checks find the window as it was.
        tabs->setCurrentIndex(shown);
        settle();
    }
    return found;
}

// Each visible control is first compared with its parent's rectangle and then, by its kind, with
// the room its text or arrow needs, so one control can give two lines. A last pass looks at radio
// buttons against their group boxes.
QStringList ControlsNotWhole(QWidget& root) {
    QStringList found;
    auto add = [&](QWidget* control, const QString& text, const char* why) {
        found << QStringLiteral("%1: %2 (%3)")
                     .arg(windowName(windowOf(control)), controlName(control, text),
                          QLatin1String(why));
    };
    QList<QWidget*> controls = root.findChildren<QWidget*>();
    for (QWidget* control : controls) {
        if (!control->isVisible() || isPartOfAnother(control) ||
            qobject_cast<QMdiSubWindow*>(control))
            continue;
        const QFontMetrics metrics = control->fontMetrics();
        QWidget* parent = control->parentWidget();
        // What a scroll area shows is a child of its viewport, two levels below the area itself.
        // It may well be larger than the viewport, since the user can scroll to the rest.
        const bool inScrolledArea = parent && parent->parentWidget() &&
                                    qobject_cast<QAbstractScrollArea*>(parent->parentWidget());
        if (parent && !inScrolledArea && !qobject_cast<QMdiSubWindow*>(parent) &&
            !parent->rect().contains(control->geometry()))
            add(control, {}, "fuera de su marco");

        if (auto* label = qobject_cast<QLabel*>(control)) {
            // Wrapped and rich text have no fixed lines to measure this way.
            if (label->text().isEmpty() || label->wordWrap() || Qt::mightBeRichText(label->text()))
                continue;
            // Without a buddy a label draws its ampersands as they are, so they count towards the
            // width.
            const QString text = drawnText(label->text(), label->buddy() != nullptr);
            const QRect room = label->contentsRect().marginsRemoved(
                QMargins(label->margin(), label->margin(), label->margin(), label->margin()));
            // Two lines of 16 pixels need 32, so a label with 30 inside its margins is reported.
            if (widestLine(metrics, text) > room.width() ||
                int(text.count(QLatin1Char('\n')) + 1) * metrics.height() > room.height())
                add(control, text, "texto cortado");
        } else if (auto* radio = qobject_cast<QRadioButton*>(control)) {
            if (radio->width() < radio->sizeHint().width() ||
                radio->height() < radio->sizeHint().height())
                add(control, drawnText(radio->text(), true), "texto cortado");
        } else if (auto* check = qobject_cast<QCheckBox*>(control)) {
            // A check box may be lower than its size hint as long as a line of text fits; a radio
            // button gets no such allowance.
            if (check->width() < check->sizeHint().width() || check->height() < metrics.height())
                add(control, drawnText(check->text(), true), "texto cortado");
        } else if (qobject_cast<QPushButton*>(control) || qobject_cast<QToolButton*>(control)) {
            auto* button = static_cast<QAbstractButton*>(control);
            const QString text = drawnText(button->text(), true);
            auto* tool = qobject_cast<QToolButton*>(control);
            if (text.isEmpty() || (tool && tool->toolButtonStyle() == Qt::ToolButtonIconOnly))
                continue;
            // The 4 is the gap between icon and text. A 16-pixel icon beside a text of 60 makes 60
            // + 20 = 80, and the test below asks for 84; with the text under the icon only the
            // wider of the two counts, so 64 is enough.
            const int icon = button->icon().isNull() ? 0 : button->iconSize().width() + 4;
            const bool under = tool && tool->toolButtonStyle() == Qt::ToolButtonTextUnderIcon;
            const int width = under ? std::max(metrics.horizontalAdvance(text), icon)
                                    : metrics.horizontalAdvance(text) + icon;
            if (width + 4 > button->width() || metrics.height() > button->height())
                add(control, text, "texto cortado");
        } else if (auto* group = qobject_cast<QGroupBox*>(control)) {
            const QString title = drawnText(group->title(), true);
            if (!title.isEmpty() && metrics.horizontalAdvance(title) + 8 > group->width())
                add(control, title, "titulo cortado");
        } else if (auto* combo = qobject_cast<QComboBox*>(control)) {
            // The arrow and a few characters, as the style draws an empty list.
            QStyleOptionComboBox option;
            option.initFrom(combo);
            option.editable = combo->isEditable();
            option.frame = combo->hasFrame();
            // A list of short items needs only its items' width.
            const QSize least =
                combo->style()
                    ->sizeFromContents(
                        QStyle::CT_ComboBox, &option,
                        QSize(7 * metrics.horizontalAdvance(QLatin1Char('x')), metrics.height()),
                        combo)
                    .boundedTo(combo->minimumSizeHint());
            // `least` takes the smaller value on each axis, so a box of short items is not asked
            // for the width of seven characters.
            if (combo->width() < least.width() || combo->height() < least.height())
                add(control, {}, "lista sin flecha o cortada");
        } else if (qobject_cast<QLineEdit*>(control) || qobject_cast<QAbstractSpinBox*>(control)) {
            const QSize least = control->minimumSizeHint();
            if (control->width() < least.width() || control->height() < least.height())
                add(control, {}, "casilla cortada");
        } else if (auto* grid = qobject_cast<QTableView*>(control)) {
            // A form that limits a grid's height (a few totals) means it so.
            const int rowHeight = grid->verticalHeader()->defaultSectionSize();
            // QWIDGETSIZE_MAX is the maximum of a widget that was given no limit. The line reports
            // whole rows: a viewport of 50 with rows of 20 gives 2.
            if (grid->maximumHeight() == QWIDGETSIZE_MAX &&
                grid->viewport()->height() < LeastGridRows * rowHeight)
                add(control, QStringLiteral("%1 filas").arg(grid->viewport()->height() / rowHeight),
                    "grilla muy baja");
            // Out of view may be only what the last column keeps beyond its
            // texts, unless the columns need more than the whole area gives.
            const int hidden = grid->horizontalScrollBar()->maximum();
            int last = grid->model() ? grid->model()->columnCount() - 1 : -1;
            // Ends on the last column shown, or on -1 when there is no model or every column is
            // hidden; the test below then skips the grid.
            while (last >= 0 && grid->isColumnHidden(last))
                --last;
            auto* window = qobject_cast<QMdiSubWindow*>(windowOf(grid));
            // A window already as wide as its area could not show more, so its grid is excused.
            const bool couldWiden = window && window->mdiArea() &&
                                    window->width() < window->mdiArea()->viewport()->width();
            if (hidden > 0 && last >= 0 && couldWiden) {
                const ColumnNeed need = columnNeed(*grid, last);
                // With a last column of 200 and 30 hidden, 170 remain. A text needing 180, of
                // which 4 are blank on the right, wants 176 and is reported; with 20 hidden it
                // would pass.
                if (grid->columnWidth(last) - hidden < need.width - need.rightMargin)
                    add(control,
                        QStringLiteral("%1 de %2 px")
                            .arg(grid->viewport()->width())
                            .arg(grid->viewport()->width() + hidden),
                        "columnas fuera de la vista");
            }
        }
    }
    // A radio button squeezed out of its group is hidden or cut, not shown.
    for (QGroupBox* group : root.findChildren<QGroupBox*>()) {
        if (!group->isVisible())
            continue;
        const QRect inside = group->contentsRect();
        // Direct children only, so a radio button in a nested group is held against its own group
        // and not the outer one.
        for (QRadioButton* radio : group->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly))
            if (radio->isVisibleTo(group) && (!inside.contains(radio->geometry()) ||
                                              radio->height() < radio->sizeHint().height()))
                add(radio, drawnText(radio->text(), true), "fuera de su grupo");
    }
    // Controls with the same text and fault in one window give identical lines; one is enough.
    found.removeDuplicates();
    return found;
}

QStringList EmptyLists(QWidget& root, const QStringList& filledByShop) {
    QStringList found;
    // Visibility is not asked, so boxes on pages not turned to are covered without OnEveryPage.
    for (QComboBox* combo : root.findChildren<QComboBox*>()) {
        if (combo->count() > 0)
            continue;
        // An ordinary box has no table and keeps the dash, so a "-" in filledByShop excuses all of
        // those at once.
        QString table = QStringLiteral("-");
        if (auto* lookup = qobject_cast<LookupCombo*>(combo)) {
            // A box bound to a field but given no list has nothing to list.
            if (!lookup->listDataset())
                continue;
            table = listedTable(*lookup->listDataset());
        }
        if (filledByShop.contains(table, Qt::CaseInsensitive))
            continue;
        found << QStringLiteral("%1: %2: %3")
                     .arg(windowName(windowOf(combo)), controlName(combo), table);
    }
    return found;
}

} // namespace tallora::ui
