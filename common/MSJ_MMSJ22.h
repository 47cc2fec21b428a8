/*
 * Declares a window that depends on no dataset or connection: the caller hands it plain values
 * through setMessage(), which can be called again to replace what is shown, and its button just
 * closes it.
 */
#pragma once
// TfrmMan_MSJ22: "Mensajes - Lectura", one received message shown read-only.

#include "ui/ChildWindow.h"

#include <QDate>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class TfrmMan_MSJ22 : public tallora::ui::ChildWindow {
    Q_OBJECT
public:
    explicit TfrmMan_MSJ22(QWidget* parent = nullptr);

    QLineEdit* txtEnviadopor;
    QLineEdit* txtFecha;
    QLineEdit* txtHora;
    QLineEdit* txtAsunto;
    QPlainTextEdit* memMensaje;
    QPushButton* cmdAceptar;

    void setMessage(const QString& sender, const QDate& date, const QString& time,
                    const QString& subject, const QString& text);
    void cmdAceptarClick() { close(); }
};
