/*
 * Checks how edit masks become Qt input masks and what a LineEdit shows and stores under them.
 * Each table row is typed into one LineEdit, and the text it stores is then set on a second one to
 * prove the round trip. The other tests call EditMask directly with stored texts and malformed
 * masks, or check a LineEdit that has no mask.
 */
#include "ui/EditMask.h"
#include "Printing.h"
#include "ui/DataControls.h"

#include <QTest>
#include <gtest/gtest.h>

using namespace tallora::ui;

struct MaskCase {
    const char* mask;
    // Qt reads 9 as a required digit and 0 as an optional one, the reverse of the form masks:
    // 99/99/0000 becomes 00/00/9999.
    const char* qtMask;
    bool keepsLiterals;
    const char* typed;  // keys typed into an empty edit
    const char* shown;  // what the edit then shows
    // The unfilled tail is dropped: 809 shows (809)___-____ but stores (809).
    const char* stored; // what the field stores
};

// The masks the forms use, and what typing into them stores.
const MaskCase maskCases[] = {
    {"!\\(999\\)999\\-9999;1;_", "(000)000-0000;_", true, "8095551234", "(809)555-1234",
     "(809)555-1234"},
    {"!\\(999\\)999\\-9999;1;_", "(000)000-0000;_", true, "809", "(809)___-____", "(809)"},
    {"999\\-9999999\\-9;0;_", "000-0000000-0;_", false, "00112345678", "001-1234567-8",
     "00112345678"},
    {"999\\-9999999\\-9;0;_", "000-0000000-0;_", false, "1011", "101-1______-_", "1011"},
    {"L>999999999999999999;1;_", "A>000000000000000000;_", true, "x12", "x12________________",
     "x12"},
    {"!99/99/0000;1;_", "00/00/9999;_", true, "05032024", "05/03/2024", "05/03/2024"},
    {"!99/99/0000;1;_", "00/00/9999;_", true, "", "__/__/____", ""},
    {">LLL-ll;0;*", ">AAA-aa;*", false, "abcde", "ABC-DE", "ABCDE"},
    {"<>cC:_a", "!xX: n;_", true, "a1b", "a1: b", "a1: b"},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// MaskCase.
void PrintTo(const MaskCase& c, std::ostream* out) {
    *out << c.mask << " typed \"" << c.typed << '"';
}

class EditMaskCases : public ::testing::TestWithParam<MaskCase> {};

TEST_P(EditMaskCases, TranslatesAndStoresWhatIsTyped) {
    const MaskCase& c = GetParam();
    const EditMask mask = EditMask::parse(c.mask);
    EXPECT_EQ(mask.qtInputMask(), c.qtMask);
    EXPECT_EQ(mask.keepsLiterals(), c.keepsLiterals);

    LineEdit edit;
    edit.setEditMask(c.mask);
    edit.show();
    edit.setFocus();
    // Typing starts at the cursor, so it must stand on the mask's first position.
    edit.home(false);
    QTest::keyClicks(&edit, c.typed);
    EXPECT_EQ(edit.displayText(), c.shown);
    EXPECT_EQ(edit.storedText(), c.stored);

    // A stored text comes back as it was typed.
    LineEdit again;
    again.setEditMask(c.mask);
    again.setStoredText(c.stored);
    EXPECT_EQ(again.storedText(), c.stored);
}

INSTANTIATE_TEST_SUITE_P(Masks, EditMaskCases, ::testing::ValuesIn(maskCases));

TEST(EditMask, ShowsATextStoredWithOrWithoutItsLiterals) {
    const EditMask phone = EditMask::parse("!\\(999\\)999\\-9999;1;_");
    EXPECT_EQ(phone.displayText("(809)555-1234"), "(809)555-1234");
    EXPECT_EQ(phone.displayText("8095551234"), "(809)555-1234");
    EXPECT_EQ(phone.displayText(""), "(___)___-____");
    const EditMask date = EditMask::parse("!99/99/0000;1;_");
    // A stored space marks an unfilled position before a filled one: it shows as the blank
    // character and is stored as a space again.
    EXPECT_EQ(date.displayText(" 5/03/2024"), "_5/03/2024");
    EXPECT_EQ(date.storedText("_5/03/2024"), " 5/03/2024");
}

TEST(EditMask, RefusesAMaskItCannotRead) {
    // In turn: no mask, an empty mask part, a flag other than 0 or 1, an escape with nothing after
    // it, a fourth field.
    for (const char* bad : {"", ";1;_", "999;2;_", "999\\", "9;1;_;x"})
        EXPECT_THROW(EditMask::parse(bad), std::invalid_argument) << bad;
}

TEST(LineEdit, UpperCaseMaximumLengthAndPasswordEcho) {
    LineEdit txtUsuario;
    txtUsuario.setUpperCase(true);
    txtUsuario.setMaxLength(20);
    txtUsuario.show();
    QTest::keyClicks(&txtUsuario, "ana maria de los santos");
    // 23 keys are typed and the last three are refused.
    EXPECT_EQ(txtUsuario.text(), "ANA MARIA DE LOS SAN");

    LineEdit txtContrasena;
    txtContrasena.setPassword(true);
    QTest::keyClicks(&txtContrasena, "Secreta1");
    EXPECT_EQ(txtContrasena.text(), "Secreta1"); // only shown hidden, never changed
    EXPECT_NE(txtContrasena.displayText(), "Secreta1");
}
