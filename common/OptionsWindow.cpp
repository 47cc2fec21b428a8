/*
 * Lays out the window from its Settings, leaving derived classes to add the buttons.
 */
#include "common/OptionsWindow.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

OptionsWindow::OptionsWindow(const Settings& s, QWidget* parent) : ChildWindow(parent) {
    setObjectName(s.objectName);
    setWindowTitle(s.caption);
    setFixedClientSize(s.size.width(), s.size.height());
    auto* layout = new QVBoxLayout(body());
    if (!s.question.isEmpty())
        layout->addWidget(new QLabel(s.question));
    // Buttons go straight into the window's column unless sideBySide swaps in a row beneath the
    // question.
    options_ = layout;
    if (s.sideBySide) {
        options_ = new QHBoxLayout;
        layout->addLayout(options_);
    }
}

QPushButton* OptionsWindow::addOption(const QString& text, const char* objectName,
                                      std::function<void()> click) {
    auto* button = new QPushButton(text);
    button->setObjectName(QString::fromLatin1(objectName));
    // Passing `this` as context drops the connection when the window is destroyed.
    connect(button, &QPushButton::clicked, this, std::move(click));
    options_->addWidget(button);
    return button;
}
