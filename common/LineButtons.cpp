/*
 * Builds the three line buttons with their handlers connected, lays them out beside or under the
 * lines, and binds F5, F6 and F7 to them. MakeLineButtons comes first: the LineButtons it returns
 * are what the layout and key functions take. A key ends in a click on the button, so key and
 * mouse run the same handler.
 */
#include "common/LineButtons.h"

#include "common/LineGridKeys.h"

#include <QHBoxLayout>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>

QToolButton* LineButton(const char* name, const QString& caption) {
    auto* b = new QToolButton;
    b->setObjectName(QString::fromLatin1(name));
    b->setText(caption);
    b->setToolTip(caption);
    return b;
}

LineButtons MakeLineButtons(QObject* context, QWidget* lines, std::function<void()> add,
                            std::function<void()> remove, std::function<void()> modify,
                            const char* suffix) {
    auto button = [&](const char* name, const QString& caption, std::function<void()> run) {
        // The joined name, "cmdAnadir" with "CTA" giving "cmdAnadirCTA", is a temporary;
        // LineButton copies it into a QString before it goes.
        QToolButton* b = LineButton((QByteArray(name) + suffix).constData(), caption);
        QObject::connect(b, &QToolButton::clicked, context, std::move(run));
        return b;
    };
    LineButtons buttons{button("cmdAnadir", QStringLiteral("Añadir"), std::move(add)),
                        button("cmdRemover", QStringLiteral("Remover"), std::move(remove)),
                        button("cmdModificar", QStringLiteral("Modificar"), std::move(modify))};
    // Without `lines` the buttons have neither parent nor layout, and `column` and `row` stay
    // null: the caller must place them.
    if (!lines)
        return buttons;
    buttons.column = new QVBoxLayout;
    for (QToolButton* b : {buttons.add, buttons.remove, buttons.modify}) {
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        buttons.column->addWidget(b);
    }
    // The stretch is the column's fourth item, at index 3, so a window's own button inserted at 3
    // lands under "Modificar".
    buttons.column->addStretch();
    buttons.row = new QHBoxLayout;
    buttons.row->addWidget(lines, 1);
    buttons.row->addLayout(buttons.column);
    return buttons;
}

QVBoxLayout* ButtonsUnder(QWidget* lines, const LineButtons& buttons) {
    auto* row = new QHBoxLayout;
    for (QToolButton* b : {buttons.add, buttons.remove, buttons.modify})
        row->addWidget(b);
    row->addStretch();
    auto* layout = new QVBoxLayout;
    layout->addWidget(lines, 1);
    layout->addLayout(row);
    return layout;
}

void AddLineKeys(const LineButtons& buttons, const QList<QWidget*>& grids,
                 std::function<void()> leave) {
    for (QWidget* grid : grids)
        AddLineGridKeys(grid, buttons.add, buttons.remove, buttons.modify, leave);
}

void AddFormLineKeys(const LineButtons& buttons, QWidget* form) {
    for (const auto& [key, button] :
         {std::pair{Qt::Key_F5, buttons.add}, std::pair{Qt::Key_F6, buttons.remove},
          std::pair{Qt::Key_F7, buttons.modify}}) {
        auto* shortcut = new QShortcut(QKeySequence(key), form);
        // Limits the keys to focus inside `form`, so that two open windows with the same keys do
        // not make them ambiguous.
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        // With the button as context, the connection ends with it and the captured pointer is not
        // used afterwards.
        QObject::connect(shortcut, &QShortcut::activated, button, [button] {
            if (button->isEnabled())
                button->click();
        });
    }
}
