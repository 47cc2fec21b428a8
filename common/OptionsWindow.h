#pragma once
// OptionsWindow: the small fixed window that asks how to go on ("Generacion -
// Opciones", "Cuentas por Cobrar", "Desea Añadir un Producto:"): an optional
// question over a button per way, one under another or side by side. Each
// button's handler opens the next step, and the window closes.
//
//   : OptionsWindow({.objectName = "frmGen_NTP", .caption = "Generacion - Opciones",
//                    .size = {300, 110}, .question = "Como desea generar la Nota  de Pedido?"},
//                   parent) {
//       cmdBlanco = addOption("En &Blanco", "cmdBlanco", [this] { cmdBlancoClick(); });
//   }

#include "ui/ChildWindow.h"

#include <QPushButton>
#include <QSize>
#include <functional>

class QBoxLayout;

class OptionsWindow : public tallora::ui::ChildWindow {
    Q_OBJECT
protected:
    struct Settings {
        QString objectName = {};
        QString caption = {};
        QSize size = {};
        QString question = {};   // the label over the buttons; none when empty
        bool sideBySide = false; // the buttons in one row under the question
    };
    OptionsWindow(const Settings& settings, QWidget* parent);

    // The next button, after those added before it; `click` runs when it is pressed.
    QPushButton* addOption(const QString& text, const char* objectName,
                           std::function<void()> click);

private:
    QBoxLayout* options_;
};
