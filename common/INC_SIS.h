#pragma once
// TfrmInc_SIS: the loading splash that the data module steps while it opens
// its tables. The start-up blocks the event loop, so Progreso draws the splash
// itself: once per step at most, and not again within RepaintIntervalMs.

#include <QElapsedTimer>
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

    static constexpr int RepaintIntervalMs = 20;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QElapsedTimer lastPaint_; // invalid until the first step is drawn
};
