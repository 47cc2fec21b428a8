/*
 * Provides a small form whose fields are bound to one line of a dataset, with a save and a cancel
 * button. The caller adds fields one by one, and they go into the window's form layout or into the
 * group opened last. Saving posts the line and closes; closing any other way leaves the line as it
 * is, for the owner of the dataset to settle. The dataset is held by reference and must outlive
 * the window.
 */
#include "hr/LineDialog.h"

#include "data/Dataset.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace tallora::hr {

using namespace tallora;

LineDialog::LineDialog(const QString& caption, const QString& objectName, data::Dataset& line,
                       QWidget* parent)
    : ChildWindow(parent), line_(line) {
    setObjectName(objectName);
    setWindowTitle(caption);
    fields_ = new QFormLayout;
    cmdGuardar = new QPushButton(QStringLiteral("&Guardar"));
    cmdCancelar = new QPushButton(QStringLiteral("&Cancelar"));
    ui::ConnectAccept(cmdGuardar, *this, [this] { cmdGuardarClick(); });
    connect(cmdCancelar, &QPushButton::clicked, this, &QWidget::close);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdGuardar);
    buttons->addWidget(cmdCancelar);
    auto* layout = new QVBoxLayout(body());
    layout->addLayout(fields_);
    layout->addLayout(buttons);
    setClientSize(420, 220);
}

ui::LineEdit* LineDialog::addText(const QString& label, const QString& column,
                                  const QString& mask) {
    auto* edit = new ui::LineEdit;
    // The object name is the column's name, so a field can be found by its column, as the other
    // add methods also allow.
    edit->setObjectName(column);
    if (!mask.isEmpty())
        edit->setEditMask(mask);
    edit->bind(line_, column);
    target()->addRow(label, edit);
    return edit;
}

// Goes through addText, so the field is already bound and placed when the money format is set.
ui::LineEdit* LineDialog::addMoney(const QString& label, const QString& column) {
    ui::LineEdit* edit = addText(label, column);
    edit->setDisplayFormat(data::DisplayFormat::Money);
    return edit;
}

ui::Memo* LineDialog::addMemo(const QString& label, const QString& column) {
    auto* memo = new ui::Memo;
    memo->setObjectName(column);
    memo->bind(line_, column);
    target()->addRow(label, memo);
    return memo;
}

ui::LookupCombo* LineDialog::addLookup(const QString& label, const QString& column,
                                       data::Dataset& list, const QString& key,
                                       const QString& text) {
    auto* combo = new ui::LookupCombo;
    combo->setObjectName(column);
    combo->setList(list, key, text);
    combo->bind(line_, column);
    target()->addRow(label, combo);
    return combo;
}

// Groups do not nest: the box goes into the window's own layout even while another group is open,
// and from then on new fields go into this one. endGroup() sends later fields back to the window.
void LineDialog::beginGroup(const QString& title) {
    auto* box = new QGroupBox(title);
    group_ = new QFormLayout(box);
    fields_->addRow(box);
}

void LineDialog::cmdGuardarClick() {
    // A line that is no longer being edited has nothing to post, and the window just closes. If
    // post() throws, close() is not reached and the entries stay on screen.
    if (line_.isEditing())
        line_.post();
    close();
}

} // namespace tallora::hr
