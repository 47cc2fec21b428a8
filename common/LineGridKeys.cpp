/*
 * Turns key presses in a line grid into clicks on its buttons, through an event filter that is a
 * child of the grid and is deleted with it. While the grid has the focus and a `leave` handler was
 * given, the same object also filters the whole application. Keys it acts on are swallowed; the
 * others go on to the grid.
 */
#include "common/LineGridKeys.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QPointer>

namespace {

class LineGridKeys : public QObject {
public:
    LineGridKeys(QWidget* grid, QAbstractButton* add, QAbstractButton* remove,
                 QAbstractButton* modify, std::function<void()> leave)
        : QObject(grid), grid_(grid), add_(add), remove_(remove), modify_(modify),
          leave_(std::move(leave)) {
        grid->installEventFilter(this);
    }
    // Covers a grid destroyed while it still has the focus; removing a filter that is not
    // installed does nothing.
    ~LineGridKeys() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == grid_ && leave_) {
            // Installed again, a filter goes first: ahead of the MDI area's.
            if (event->type() == QEvent::FocusIn)
                qApp->installEventFilter(this);
            else if (event->type() == QEvent::FocusOut)
                qApp->removeEventFilter(this);
        }
        // Through the application come the events of other objects too, hence the test of
        // `watched`. A press for the grid can pass here twice, by the application and by the grid;
        // returning true the first time stops the second, so one press clicks once.
        if (event->type() != QEvent::KeyPress || watched != grid_)
            return QObject::eventFilter(watched, event);
        auto* key = static_cast<QKeyEvent*>(event);
        QAbstractButton* button = nullptr;
        switch (key->key()) {
        case Qt::Key_F5:
            button = add_;
            break;
        case Qt::Key_F6:
            button = remove_;
            break;
        case Qt::Key_F7:
            button = modify_;
            break;
        case Qt::Key_Tab:
            if (leave_ && (key->modifiers() & Qt::ControlModifier)) {
                leave_();
                return true;
            }
            break;
        default:
            break;
        }
        if (button && button->isEnabled()) {
            button->click();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget* grid_;
    // The buttons are not the grid's and may be destroyed before it; the pointers then turn null
    // and their keys pass through.
    QPointer<QAbstractButton> add_, remove_, modify_;
    std::function<void()> leave_;
};

} // namespace

void AddLineGridKeys(QWidget* grid, QAbstractButton* add, QAbstractButton* remove,
                     QAbstractButton* modify, std::function<void()> leave) {
    new LineGridKeys(grid, add, remove, modify, std::move(leave));
}
