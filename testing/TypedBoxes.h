#pragma once
// The money boxes and code boxes of a program's windows, typed into as a user
// types: each case key by key, the box left with Tab and with Enter, then the
// window's "&Aceptar". What was typed is stored exactly, or refused with a
// message and the box still showing it; never changed.
//
// A program's test lists its windows, how to open each, and the boxes each
// one has. The boxes a window really has are found by walking it (every
// ui::LineEdit that is a money box, every box with a ui::CodeLookup), so a
// box missing from the list, or listed and gone, fails the test.
//
//   CheckTypedBoxes({
//       {"Cuentas", [&] { return openAccountLine(); },
//        {{"txtMonto", BoxRule::Amount},
//         {"pckCuenta/txtCodigo", BoxRule::Code, "6101", heldAccount, account6101}}},
//   });

#include "data/Dataset.h"
#include "ui/MainWindow.h"

#include <QList>
#include <QMdiArea>
#include <QString>
#include <QVariant>
#include <functional>
#include <stdexcept>
#include <string>

class QWidget;

namespace tallora::testing {

enum class BoxRule {
    Amount,       // an amount of 0 or more: a negative is refused by the box or by "&Aceptar"
    SignedAmount, // an amount that may be negative
    Shown,        // a money box the window shows and the user does not type into
    Code,         // a code looked up on every way out of the box
};

struct TypedBox {
    // The object names from the window down to the box, "/" between them
    // ("picker_CCC_CTC/txtCodigo"); a money box without a name of its own
    // ends with its field.
    QString name;
    BoxRule rule = BoxRule::Amount;
    // A code box: a code that is found, what the window holds when it was
    // looked up (`held`), and what the look-up stores for it.
    QString code = {};
    std::function<QVariant(QWidget& window)> held = {};
    QVariant stored = {};
};

struct TypedWindow {
    // The window's object name ("frmMan_FDC2").
    QString name;
    // A new window, ready to be typed into; the check closes it.
    std::function<QWidget*()> open;
    QList<TypedBox> boxes;
    // The button that accepts what was typed; none for a window without one.
    QString accept = QStringLiteral("&Aceptar");
};

// The money and code boxes under `window`, named as TypedBox names them,
// each with the rule it shows (Shown when read-only or disabled, SignedAmount
// when it takes negative amounts; the code and its look-up left empty).
QList<TypedBox> BoxesOf(QWidget& window);

// The windows of a kind in `main`'s MDI area, for the lists' openers: the
// newest one or none; the newest one, which must be open (else an exception
// the check reports); the one open, or the one `open` opens.
template <class W> W* Newest(ui::MdiMainWindow& main) {
    const auto windows = main.mdiArea()->findChildren<W*>();
    return windows.isEmpty() ? nullptr : windows.back();
}
template <class W> W* Must(ui::MdiMainWindow& main) {
    W* window = Newest<W>(main);
    if (!window)
        throw std::runtime_error(std::string(W::staticMetaObject.className()) + " did not open");
    return window;
}
template <class W> W* OpenOnce(ui::MdiMainWindow& main, const std::function<void()>& open) {
    if (W* window = Newest<W>(main))
        return window;
    open();
    return Must<W>(main);
}

// What a window's code box fills, read from the window: `column` of the
// dataset `dataset` gives for it.
template <class W>
std::function<QVariant(QWidget&)> FieldOf(std::function<data::Dataset&(W&)> dataset,
                                          const char* column) {
    return [dataset, column](QWidget& window) {
        return dataset(static_cast<W&>(window)).value(QString::fromLatin1(column));
    };
}

// Opens each window, compares its boxes with the list, and types every case
// into every box that takes typing.
void CheckTypedBoxes(const QList<TypedWindow>& windows);

// Opens every window the menus of `main` open (ui::OpenEveryMenuWindow, the
// items in `skip` left out, every report installed): each one that has a
// money or code box must be in the list. Closes them after.
void ExpectMenuWindowsListed(ui::MdiMainWindow& main, const QStringList& skip,
                             const QList<TypedWindow>& windows);

} // namespace tallora::testing
