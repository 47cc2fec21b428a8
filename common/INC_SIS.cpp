#include "common/INC_SIS.h"

#include "ui/Geometry.h"

#include <QCloseEvent>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

TfrmInc_SIS::TfrmInc_SIS(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setWindowTitle(QStringLiteral("Inicio"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(297, 49);
    lblProgreso = new QLabel(QStringLiteral("Cargando Sistema"), this);
    lblProgreso->setObjectName(QStringLiteral("lblProgreso"));
    lblProgreso->setAlignment(Qt::AlignCenter);
    ggeProgreso = new QProgressBar(this);
    ggeProgreso->setObjectName(QStringLiteral("ggeProgreso"));
    ggeProgreso->setRange(0, 100);
    ggeProgreso->setValue(0);
    ggeProgreso->setTextVisible(false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 4, 6, 4);
    layout->addWidget(lblProgreso);
    layout->addWidget(ggeProgreso);
    tallora::ui::centreOnDesktop(this);
    show();
}

void TfrmInc_SIS::setMaximum(int maximum) {
    ggeProgreso->setMaximum(maximum);
}

void TfrmInc_SIS::Progreso() {
    // Nothing is drawn while the start-up holds the event loop unless it is
    // drawn here, and drawing each of a step's eleven moves took as long as
    // opening the tables. The step's position and text are worked out, then
    // set (the gauge kept from repainting itself), and the splash is drawn
    // once, no more often than a screen would show it.
    int position = ggeProgreso->value();
    QString text = lblProgreso->text();
    for (int i = 0; i < 11; ++i) {
        position = std::min(position + 1, ggeProgreso->maximum());
        // Later matches overwrite earlier ones; no match keeps the text.
        if (position % 2 == 0)
            text = QStringLiteral("Cargando Sistema.");
        if (position % 3 == 0)
            text = QStringLiteral("Cargando Sistema..");
        if (position % 5 == 0)
            text = QStringLiteral("Cargando Sistema...");
    }
    ggeProgreso->setUpdatesEnabled(false);
    ggeProgreso->setValue(position);
    ggeProgreso->setUpdatesEnabled(true);
    lblProgreso->setText(text);
    if (!lastPaint_.isValid() || lastPaint_.elapsed() >= RepaintIntervalMs) {
        repaint();
        lastPaint_.start();
    }
}

void TfrmInc_SIS::closeEvent(QCloseEvent* event) {
    event->accept();
}
