#pragma once
// TfrmInc_SIS: the loading splash that the data module steps while it opens
// its tables. The start-up blocks the event loop, so Progreso repaints at once.

#include <QWidget>

class QLabel;
class QProgressBar;

class TfrmInc_SIS : public QWidget {
    Q_OBJECT
public:
    explicit TfrmInc_SIS(QWidget* parent = nullptr);

    QLabel* lblProgreso;
    QProgressBar* ggeProgreso;

    // One block of progress: eleven steps, the label's dots following the position.
    void Progreso();
    void setMaximum(int maximum);

protected:
    void closeEvent(QCloseEvent* event) override;
};
