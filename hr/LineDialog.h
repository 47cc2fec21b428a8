#pragma once
// The small line editors of the employee and application editors (comments,
// deductions, education, experience, references): the line's fields over
// "&Guardar", which posts the line into the editor's working set and closes,
// and "&Cancelar", which closes (the editor cancels a line left unposted).

#include "ui/ChildWindow.h"
#include "ui/DataControls.h"

#include <QFormLayout>
#include <QPushButton>

namespace tallora::hr {

// On ChildWindow: its button is "&Guardar" and it only posts a line into an editor's working set,
// no record save of EditWindow's.
class LineDialog : public tallora::ui::ChildWindow {
    Q_OBJECT
public:
    LineDialog(const QString& caption, const QString& objectName, tallora::data::Dataset& line,
               QWidget* parent = nullptr);

    QPushButton* cmdGuardar;
    QPushButton* cmdCancelar;

    tallora::ui::LineEdit* addText(const QString& label, const QString& column,
                                   const QString& mask = {});
    tallora::ui::LineEdit* addMoney(const QString& label, const QString& column);
    tallora::ui::Memo* addMemo(const QString& label, const QString& column);
    tallora::ui::LookupCombo* addLookup(const QString& label, const QString& column,
                                        tallora::data::Dataset& list, const QString& key,
                                        const QString& text);
    // Adds the fields' rows to `group` instead of the window (a titled group box).
    void beginGroup(const QString& title);
    void endGroup() { group_ = nullptr; }

    void cmdGuardarClick();

private:
    QFormLayout* target() const { return group_ ? group_ : fields_; }
    tallora::data::Dataset& line_;
    QFormLayout* fields_;
    QFormLayout* group_ = nullptr;
};

// The contact phone mask of the line tables: ten digits stored.
inline const QString ContactMask = QStringLiteral("!\\(999\\)999-9999;0;_");

} // namespace tallora::hr
