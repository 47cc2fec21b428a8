/*
 * The free functions at the end hand each request to the presenter that `current` points to, so
 * swapping that pointer redirects all later dialogs at once. The presenter in place at start
 * builds modal Qt windows, and each of its methods checks for the offscreen platform before it
 * opens one. A dialog blocks its caller until the user answers, while Qt keeps delivering events
 * to the rest of the program.
 */
#include "Dialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

namespace tallora::ui {

namespace {

// A modal window under the offscreen platform would wait for an answer that
// never comes; stopping loudly beats a hung test run.
void refuseWithoutScreen(DialogKind kind, const QString& text) {
    if (QGuiApplication::platformName() == QLatin1String("offscreen"))
        qFatal("Modal %s dialog with no one to answer it: %s", qPrintable(dialogKindName(kind)),
               qPrintable(text));
}

QWidget* ownerOf(QWidget* parent) {
    // With no active window either, this is null and the dialog opens without an owner.
    return parent ? parent : QApplication::activeWindow();
}

class MessageBoxPresenter : public DialogPresenter {
public:
    void message(DialogKind kind, const QString& text, QWidget* parent) override {
        refuseWithoutScreen(kind, text);
        // Information is also the fallback for a kind that is neither Error nor Warning.
        QMessageBox::Icon icon = QMessageBox::Information;
        if (kind == DialogKind::Error)
            icon = QMessageBox::Critical;
        else if (kind == DialogKind::Warning)
            icon = QMessageBox::Warning;
        QMessageBox box(icon, QApplication::applicationName(), text, QMessageBox::Ok,
                        ownerOf(parent));
        box.exec();
    }

    bool confirm(const QString& text, QWidget* parent) override {
        refuseWithoutScreen(DialogKind::Confirmation, text);
        QMessageBox box(QMessageBox::Question, QApplication::applicationName(), text,
                        QMessageBox::Yes | QMessageBox::No, ownerOf(parent));
        box.button(QMessageBox::Yes)->setText(QStringLiteral("&Sí"));
        box.button(QMessageBox::No)->setText(QStringLiteral("&No"));
        // Enter answers Yes unless the user moves the focus first.
        box.setDefaultButton(QMessageBox::Yes);
        return box.exec() == QMessageBox::Yes;
    }

    QString chooseFolder(const QString& title, const QString& startFolder,
                         QWidget* parent) override {
        // There is no message text here, so the title identifies the dialog in the fatal output.
        refuseWithoutScreen(DialogKind::FolderChoice, title);
        return QFileDialog::getExistingDirectory(ownerOf(parent), title, startFolder,
                                                 QFileDialog::ShowDirsOnly);
    }
};

MessageBoxPresenter defaultPresenter;
// Never null, which lets presenter() dereference it unchecked. It does not own its target.
DialogPresenter* current = &defaultPresenter;

} // namespace

QString dialogKindName(DialogKind kind) {
    switch (kind) {
    case DialogKind::Information:
        return QStringLiteral("information");
    case DialogKind::Error:
        return QStringLiteral("error");
    case DialogKind::Warning:
        return QStringLiteral("warning");
    case DialogKind::Confirmation:
        return QStringLiteral("confirmation");
    case DialogKind::FolderChoice:
        return QStringLiteral("folder choice");
    }
    // Reached only by a value outside the enumerators; without a default case, compilers can warn
    // when a new kind is not handled above.
    return QStringLiteral("dialog");
}

DialogPresenter& presenter() {
    return *current;
}

// The caller keeps ownership and must keep the presenter alive while it is installed. The returned
// pointer is never null, so passing it back later restores exactly what was in use before.
DialogPresenter* setPresenter(DialogPresenter* presenter) {
    DialogPresenter* previous = current;
    current = presenter ? presenter : &defaultPresenter;
    return previous;
}

void info(const QString& text, QWidget* parent) {
    presenter().message(DialogKind::Information, text, parent);
}

void error(const QString& text, QWidget* parent) {
    presenter().message(DialogKind::Error, text, parent);
}

void warning(const QString& text, QWidget* parent) {
    presenter().message(DialogKind::Warning, text, parent);
}

bool confirm(const QString& text, QWidget* parent) {
    return presenter().confirm(text, parent);
}

QString chooseFolder(const QString& title, const QString& startFolder, QWidget* parent) {
    return presenter().chooseFolder(title, startFolder, parent);
}

} // namespace tallora::ui
