#pragma once
// ReportPreview: the preview window over a laid-out Document: page through,
// zoom, print (with the print dialog) and export to the four file formats.
// It only draws the pages it was given.
//
//   auto* preview = new ReportPreview(engine.layOut(), mainWindow);
//   preview->setAttribute(Qt::WA_DeleteOnClose);
//   preview->show();

#include "Document.h"
#include "Renderers.h"

#include <QDialog>

class QLabel;
class QToolButton;

namespace tallora::report {

class ReportPreview : public QDialog {
    Q_OBJECT
public:
    explicit ReportPreview(Document document, QWidget* parent = nullptr);

    const Document& document() const { return document_; }
    int currentPage() const { return page_; } // 0-based
    double zoom() const { return zoom_; }     // 1.0 is 100 %
    // The current page as drawn on the screen.
    const QImage& pageImage() const { return image_; }

    void showPage(int index);
    void setZoom(double zoom);
    void printWithDialog();
    void exportWithDialog(ExportFormat format);

private:
    void redraw();

    Document document_;
    int page_ = 0;
    double zoom_ = 1.0;
    QImage image_;
    QLabel* view_ = nullptr;
    QLabel* pageLabel_ = nullptr;
    QLabel* zoomLabel_ = nullptr;
    QToolButton* firstButton_ = nullptr;
    QToolButton* previousButton_ = nullptr;
    QToolButton* nextButton_ = nullptr;
    QToolButton* lastButton_ = nullptr;
};

} // namespace tallora::report
