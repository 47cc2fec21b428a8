#pragma once
// EditMask: an edit mask written in the original's notation, translated to a
// Qt input mask, with the rule for the text a control stores.
//
//   "!\(999\)999\-9999;1;_"   telephone, stored with its literals: "(809)555-1234"
//   "999\-9999999\-9;0;_"     RNC / cedula, stored without them: "00112345678"
//   "L>999999999999999999;1;_"
//   "!99/99/0000;1;_"         dates
//
// Mask fields: the mask; "1" (default) stores the literals, "0" only what was
// typed; the blank character (default "_"). Mask characters: L/l letter, A/a
// letter or digit, C/c any character, 0/9 digit, # digit or sign (capital or 0:
// required; lower case or 9: optional); > upper case, < lower case, <> neither;
// \x the literal x; _ a literal blank; anything else is a literal. "!" (where
// optional blanks go) has no Qt counterpart and is ignored.
//
//   QLineEdit edit;
//   const EditMask mask = EditMask::parse("999\\-9999999\\-9;0;_");
//   edit.setInputMask(mask.qtInputMask());
//   edit.setText(mask.displayText("00112345678"));       // "001-1234567-8"
//   QString stored = mask.storedText(edit.displayText()); // "00112345678"

#include <QChar>
#include <QString>
#include <vector>

namespace tallora::ui {

class EditMask {
public:
    // Throws std::invalid_argument for a mask that cannot be read.
    static EditMask parse(const QString& mask);

    QString qtInputMask() const { return qtMask_; }
    bool keepsLiterals() const { return keepLiterals_; }
    QChar blank() const { return blank_; }
    // Positions in the edited text (literals included).
    int length() const { return int(positions_.size()); }

    // The text to store for what the control shows (QLineEdit::displayText()):
    // typed characters, blanks as spaces, literals only when kept; an entry
    // left short ends after its last typed character and the literals right
    // after it ("(809)"); empty when nothing was typed.
    QString storedText(const QString& displayText) const;
    // The text to give the control (QLineEdit::setText()) for a stored text,
    // with or without its literals.
    QString displayText(const QString& storedText) const;

private:
    struct Position {
        bool literal = false;
        QChar character; // the literal
    };
    std::vector<Position> positions_;
    QString qtMask_;
    bool keepLiterals_ = true;
    QChar blank_ = QLatin1Char('_');
};

} // namespace tallora::ui
