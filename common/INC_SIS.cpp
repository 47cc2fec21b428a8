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
    for (int i = 0; i < 11; ++i) {
        const int position = std::min(ggeProgreso->value() + 1, ggeProgreso->maximum());
        ggeProgreso->setValue(position);
        // Later matches overwrite earlier ones; no match keeps the text.
        if (position % 2 == 0)
            lblProgreso->setText(QStringLiteral("Cargando Sistema."));
        if (position % 3 == 0)
            lblProgreso->setText(QStringLiteral("Cargando Sistema.."));
        if (position % 5 == 0)
            lblProgreso->setText(QStringLiteral("Cargando Sistema..."));
        lblProgreso->repaint();
    }
}

void TfrmInc_SIS::closeEvent(QCloseEvent* event) {
    event->accept();
}
