#include "assets/FormControls.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>

namespace tallora::assets {

using namespace tallora;

namespace {

// The grid's keys, seen before the grid moves or tabs on them. The MDI area
// takes Ctrl+Tab for itself in an application-wide filter, so while the grid
// has the focus this filter watches the application too, ahead of it.
class LineKeys : public QObject {
public:
    LineKeys(QWidget* grid, QToolButton* add, QToolButton* remove, QToolButton* modify,
             std::function<void()> next)
        : QObject(grid), grid_(grid), add_(add), remove_(remove), modify_(modify),
          next_(std::move(next)) {
        grid->installEventFilter(this);
    }
    ~LineKeys() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == grid_ && next_) {
            if (event->type() == QEvent::FocusIn)
                qApp->installEventFilter(this);
            else if (event->type() == QEvent::FocusOut)
                qApp->removeEventFilter(this);
        }
        if (event->type() != QEvent::KeyPress || watched != grid_)
            return QObject::eventFilter(watched, event);
        auto* key = static_cast<QKeyEvent*>(event);
        QToolButton* button = nullptr;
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
            if (next_ && (key->modifiers() & Qt::ControlModifier)) {
                next_();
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
    QToolButton* add_;
    QToolButton* remove_;
    QToolButton* modify_;
    std::function<void()> next_;
};

} // namespace

QToolButton* LineButton(const QString& caption) {
    auto* b = new QToolButton;
    b->setText(caption);
    b->setToolTip(caption);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return b;
}

ui::LineEdit* ShownBox(data::Dataset& header, const QString& field, const QString& name,
                       int width) {
    auto* box = new ui::LineEdit;
    box->setObjectName(name);
    box->bind(header, field);
    box->setReadOnly(true);
    box->setFocusPolicy(Qt::NoFocus);
    box->setFixedWidth(width);
    return box;
}

ui::LineEdit* MoneyTotalBox(data::Dataset& header, const QString& field) {
    auto* box = new ui::LineEdit;
    box->setDisplayFormat(data::DisplayFormat::Money);
    box->bind(header, field);
    box->setReadOnly(true);
    box->setFocusPolicy(Qt::NoFocus);
    box->setAlignment(Qt::AlignRight);
    box->setFixedWidth(130);
    return box;
}

ui::LineEdit* DateBox(data::Dataset& header, const QString& field, const QString& name) {
    auto* box = new ui::LineEdit;
    box->setObjectName(name);
    box->setEditMask(QStringLiteral("!99/99/0000;1;_"));
    box->bind(header, field);
    box->setFixedWidth(90);
    return box;
}

void AddLineKeys(QWidget* grid, QToolButton* add, QToolButton* remove, QToolButton* modify,
                 std::function<void()> next) {
    new LineKeys(grid, add, remove, modify, std::move(next));
}

} // namespace tallora::assets
