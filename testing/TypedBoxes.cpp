/*
 * Types amounts and codes into the boxes of a window with real key events, leaves by Tab or Enter,
 * presses the accept button, and checks that what is stored, shown and said agree. CheckTypedBoxes
 * gives each listed window a Checker, which compares the boxes found with those listed and then
 * tries each box that can be typed in, reopening the window whenever an accept has closed it. A
 * Recorder takes the place of the dialogs meanwhile, and its texts are the evidence that a refusal
 * was spoken. ExpectMenuWindowsListed guards the list itself: it opens the menu's windows and
 * reports boxes in windows nobody listed.
 */
#include "testing/TypedBoxes.h"

#include "data/Dataset.h"
#include "data/Formats.h"
#include "data/Money.h"
#include "testing/Fixtures.h"
#include "ui/Application.h"
#include "ui/DataControls.h"
#include "ui/Dialogs.h"
#include "ui/MainWindow.h"
#include "ui/WindowsOnScreen.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>
#include <algorithm>
#include <gtest/gtest.h>
#include <optional>

namespace tallora::testing {

namespace {

using data::Money;

// Records what the windows say; every question is answered No (a print
// offer after a save, a question before one).
class Recorder : public ui::DialogPresenter {
public:
    // Takes over as presenter for as long as it lives and then puts back the one before, so nested
    // recorders must end in reverse order.
    Recorder() : previous_(ui::setPresenter(this)) {}
    ~Recorder() override { ui::setPresenter(previous_); }
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    // The kind of dialog is dropped: a notice and an error both count as a word said.
    void message(ui::DialogKind, const QString& text, QWidget*) override { said << text; }
    bool confirm(const QString& text, QWidget*) override {
        asked << text;
        return false;
    }
    QString chooseFolder(const QString&, const QString&, QWidget*) override { return {}; }
    void clear() {
        said.clear();
        asked.clear();
    }

    QStringList said;
    QStringList asked;

private:
    ui::DialogPresenter* previous_;
};

// Handling an event can post others, hence several rounds. Deferred deletes are sent by hand
// because processEvents() may leave them waiting; after this, a QPointer to a window deleted on
// closing is null.
void settle() {
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The box's path below the window, outermost name first: a box txtTotal inside grpPagos reads
// "grpPagos/txtTotal". Ancestors without a name are left out, and a line edit without one goes by
// the field it is linked to. Lists of boxes use these paths, so renaming a container changes them.
QString nameOf(const QWidget& window, const QWidget& box) {
    QStringList names;
    for (const QWidget* w = &box; w && w != &window; w = w->parentWidget()) {
        QString name = w->objectName();
        if (w == &box && name.isEmpty())
            if (auto* edit = qobject_cast<const ui::LineEdit*>(w))
                name = const_cast<ui::LineEdit*>(edit)->link().field();
        // Names with this prefix belong to Qt's own inner widgets, such as the stack inside a tab
        // widget.
        if (!name.isEmpty() && !name.startsWith(QLatin1String("qt_")))
            names.prepend(name);
    }
    return names.join(QLatin1Char('/'));
}

// A box inside a disabled container counts as disabled too. Read-only is looked at for line edits
// alone; another kind of box is typable when enabled.
bool typable(const QWidget& box) {
    if (!box.isEnabled())
        return false;
    if (auto* edit = qobject_cast<const QLineEdit*>(&box))
        return !edit->isReadOnly();
    return true;
}

// Shows the page of every tab or stack the box sits on.
void reveal(QWidget& window, QWidget& box) {
    for (QWidget* w = &box; w && w != &window; w = w->parentWidget()) {
        auto* stack = qobject_cast<QStackedWidget*>(w->parentWidget());
        if (!stack)
            continue;
        // A tab widget keeps its pages in an inner stack. Switching through the tab widget keeps
        // its tab bar in step, which setting the stack's page would not.
        if (auto* tabs = qobject_cast<QTabWidget*>(stack->parentWidget()))
            tabs->setCurrentWidget(w);
        else
            stack->setCurrentWidget(w);
    }
}

// Keyboard focus goes to a box only in the active window, so the MDI child is made current and
// then its top-level window active. A sub-window that sits in no area is passed over.
void activate(QWidget& window) {
    QWidget* top = window.window();
    top->show();
    for (QWidget* w = &window; w; w = w->parentWidget())
        if (auto* sub = qobject_cast<QMdiSubWindow*>(w))
            if (sub->mdiArea())
                sub->mdiArea()->setActiveSubWindow(sub);
    QApplication::setActiveWindow(top);
    settle();
}

// Finds a box by the same path BoxesOf reports. If two share a path, the first found wins, money
// boxes before code boxes.
QWidget* boxNamed(QWidget& window, const QString& name) {
    for (ui::LineEdit* edit : window.findChildren<ui::LineEdit*>())
        if (edit->isMoneyBox() && nameOf(window, *edit) == name)
            return edit;
    for (ui::CodeLookup* lookup : window.findChildren<ui::CodeLookup*>())
        if (nameOf(window, *lookup->box()) == name)
            return lookup->box();
    return nullptr;
}

// The caption is compared whole, with its "&". A hidden or disabled button is not found, just as a
// user could not click it.
QAbstractButton* acceptButton(QWidget& window, const QString& caption) {
    for (QAbstractButton* b : window.findChildren<QAbstractButton*>())
        if (b->text() == caption && b->isVisible() && b->isEnabled())
            return b;
    return nullptr;
}

// Keeps "no amount" apart from zero; the caller decides whether the two count as the same.
std::optional<Money> amountOf(const QVariant& value) {
    if (value.isNull() || !value.isValid())
        return std::nullopt;
    if (value.userType() == qMetaTypeId<Money>())
        return value.value<Money>();
    return Money::tryParse(value.toString());
}

// What the box holds: its field's value, or what an unbound box reads.
QVariant valueOf(ui::LineEdit& box) {
    // A bound box is judged by its field, not its text, so a value shown but never stored is
    // noticed.
    if (box.link().isBound())
        return box.link().value();
    return box.typedValue().value_or(QVariant());
}

enum class WayOut { Tab, Enter };

const char* nameOf(WayOut way) {
    return way == WayOut::Tab ? "Tab" : "Enter";
}

void leave(QWidget& box, WayOut way) {
    QTest::keyClick(&box, way == WayOut::Tab ? Qt::Key_Tab : Qt::Key_Return);
    settle();
}

// Selecting everything first makes the keys replace what the box held. Empty text needs a
// Backspace to delete the selection: typing no keys at all would leave the old value there.
void typeInto(QWidget& box, const QString& text) {
    box.setFocus(Qt::OtherFocusReason);
    if (auto* edit = qobject_cast<QLineEdit*>(&box))
        edit->selectAll();
    else if (auto* spin = qobject_cast<QAbstractSpinBox*>(&box))
        spin->selectAll();
    if (text.isEmpty())
        QTest::keyClick(&box, Qt::Key_Backspace);
    else
        QTest::keyClicks(&box, text);
}

// Both amount rules share one name, so the comparison of lists does not tell signed boxes from
// unsigned ones; checkAmount tests the sign.
QString ruleName(BoxRule rule) {
    switch (rule) {
    case BoxRule::Amount:
    case BoxRule::SignedAmount:
        return QStringLiteral("amount");
    case BoxRule::Shown:
        return QStringLiteral("shown");
    case BoxRule::Code:
        return QStringLiteral("code");
    }
    return {};
}

// One amount to type and what must come of it. An empty `stored` is not a refusal: the box must
// then hold nothing or zero. With `negative`, the outcome depends on the box's own rule.
struct AmountCase {
    const char* what;
    const char* typed;
    const char* stored;          // nullptr: refused
    const char* shown = nullptr; // what the box shows as typed, when its input rule blocks keys
    bool negative = false;
};

// Commas are taken only where they group thousands: "1,234,567.89" is stored, "12,50" refused. A
// third decimal is refused and not rounded. Letters never reach the box, so "12ab" reads "12" and
// 12 is stored.
const AmountCase AmountCases[] = {
    {"well-placed commas", "1,234,567.89", "1234567.89"},
    {"no separator", "1000.5", "1000.50"},
    {"both separators", "1,000.50", "1000.50"},
    {"extra decimals", "1000.125", nullptr},
    {"a misplaced comma", "12,50", nullptr},
    {"commas that group nothing", "1,0,0.5", nullptr},
    {"the separators swapped", "1.000,50", nullptr},
    {"a minus sign", "-100", "-100", nullptr, true},
    {"letters", "12ab", "12", "12"},
    {"past the range", "1000000000000000", nullptr},
    {"empty", "", ""},
};

// Works through one window. The window may close and be deleted between two cases, so each case
// gets its box anew through ready() and keeps no pointer from the case before.
class Checker {
public:
    explicit Checker(const TypedWindow& window) : listed_(window) {}

    // An amount box goes through 11 amounts by two ways out, 22 passes; a code box through 3
    // codes, 6 passes. Boxes that only show a value are compared with the list and not typed into.
    void run() {
        open();
        if (!window_)
            return;
        compareBoxes();
        for (const TypedBox& box : listed_.boxes) {
            if (box.rule == BoxRule::Shown)
                continue;
            for (const WayOut way : {WayOut::Tab, WayOut::Enter}) {
                if (box.rule == BoxRule::Code)
                    checkCode(box, way);
                else
                    for (const AmountCase& c : AmountCases)
                        checkAmount(box, c, way);
            }
        }
        close();
    }

private:
    void open() {
        if (window_)
            return;
        // A window that throws on opening becomes a test failure here, so the other windows are
        // still checked.
        try {
            window_ = listed_.open();
        } catch (const std::exception&) {
            ADD_FAILURE() << "opening the window failed: "
                          << ui::exceptionMessage(std::current_exception()).toStdString();
        }
        EXPECT_NE(window_, nullptr) << "the window does not open";
        if (!window_)
            return;
        EXPECT_EQ(window_->objectName().toStdString(), listed_.name.toStdString())
            << "the window opened";
        activate(*window_);
    }

    // A question asked on closing is answered No by the Recorder, which is still in place.
    void close() {
        if (window_)
            window_->close();
        settle();
    }

    // Both lists are sorted, so order does not matter, but a name found twice must be listed
    // twice. It runs before any typing, as a box's rule depends on whether it can be typed in at
    // that moment.
    void compareBoxes() {
        QStringList found;
        for (const TypedBox& box : BoxesOf(*window_))
            found << box.name + QStringLiteral(": ") + ruleName(box.rule);
        QStringList listed;
        for (const TypedBox& box : listed_.boxes)
            listed << box.name + QStringLiteral(": ") +
                          ruleName(box.rule == BoxRule::SignedAmount ? BoxRule::Amount : box.rule);
        found.sort();
        listed.sort();
        EXPECT_TRUE(found == listed)
            << "the boxes the window has:\n"
            << found.join(QLatin1Char('\n')).toStdString() << "\nand the boxes listed:\n"
            << listed.join(QLatin1Char('\n')).toStdString();
    }

    // The box, on a window that is open, with the focus ready for typing.
    QWidget* ready(const TypedBox& listed) {
        open();
        if (!window_)
            return nullptr;
        QWidget* box = boxNamed(*window_, listed.name);
        EXPECT_NE(box, nullptr) << "no box " << listed.name.toStdString();
        if (!box)
            return nullptr;
        // The page comes first: a box on a hidden page could not take the focus.
        reveal(*window_, *box);
        activate(*window_);
        return box;
    }

    // "&Aceptar" clicked; whether the window is still open.
    bool accept() {
        if (listed_.accept.isEmpty() || !window_)
            return bool(window_);
        QAbstractButton* button = acceptButton(*window_, listed_.accept);
        if (!button)
            return true;
        // Forgets what was said on leaving the box, so that afterwards `said_` holds only the
        // answer to the click. The returns above skip this, and the earlier words stay.
        recorder_.clear();
        QTest::mouseClick(button, Qt::LeftButton);
        settle();
        // A window that is hidden but not deleted counts as closed.
        return window_ && window_->isVisible();
    }

    // Checks twice: after leaving the box, and again after accepting. What was settled on leaving
    // (`refused`, `negativeTaken`) decides what accepting may do.
    void checkAmount(const TypedBox& listed, const AmountCase& c, WayOut way) {
        SCOPED_TRACE(::testing::Message() << listed.name.toStdString() << ", " << c.what << " \""
                                          << c.typed << "\", left with " << nameOf(way));
        auto* box = qobject_cast<ui::LineEdit*>(ready(listed));
        if (!box)
            return;
        const bool takesNegative = listed.rule == BoxRule::SignedAmount;
        const QVariant before = valueOf(*box);
        said_.clear();
        typeInto(*box, QString::fromLatin1(c.typed));
        // Read back from the box, since its input rule may have blocked some keys; later checks
        // compare with this text.
        const QString typed = box->text();
        EXPECT_EQ(typed, QString::fromLatin1(c.shown ? c.shown : c.typed)) << "as typed";
        leave(*box, way);
        // No value here means either refused or empty; `wantedEmpty` tells them apart.
        const std::optional<Money> wanted =
            c.stored && QByteArray(c.stored).size() > 0
                ? std::optional<Money>(Money::parse(QString::fromLatin1(c.stored)))
                : std::nullopt;
        const bool wantedEmpty = c.stored && QByteArray(c.stored).isEmpty();
        auto holdsWanted = [&](const QVariant& value) {
            const std::optional<Money> held = amountOf(value);
            return wantedEmpty ? (!held || held->isZero()) : held == wanted;
        };
        // An empty box may show the zero its field takes.
        auto formatted = [&] {
            return wanted ? wanted->format() : wantedEmpty ? Money().format() : QString();
        };
        // Left: stored as typed, or refused with a word and the box as typed.
        bool refused = !c.stored;
        // A minus sign in an unsigned box may be refused at once or only on accepting. If the box
        // spoke, -100 is judged as a refusal; if not, it counts as taken for now, and the accept
        // must object.
        if (c.negative && !takesNegative)
            refused = !said_.isEmpty();
        if (refused) {
            EXPECT_FALSE(said_.isEmpty()) << "refused without a word";
            EXPECT_EQ(box->text(), typed) << "the box shows what was typed";
            expectUnchanged(*box, before);
        } else {
            // The form may have its say about the rest of the row; the box never refuses.
            EXPECT_FALSE(refusedByTheBox(typed)) << said_.join(" | ").toStdString();
            EXPECT_TRUE(holdsWanted(valueOf(*box)))
                << "stored exactly: " << valueOf(*box).toString().toStdString();
            EXPECT_TRUE(box->text() == typed || box->text() == formatted())
                << box->text().toStdString();
        }
        // Then "&Aceptar".
        const QPointer<data::Dataset> dataset = box->link().dataset();
        const QString field = box->link().field();
        const QPointer<ui::LineEdit> kept = box;
        const bool negativeTaken = c.negative && !takesNegative && !refused;
        if (accept()) {
            // The window stayed open: a negative amount taken earlier must now have brought a
            // message or a question.
            EXPECT_FALSE(said_.isEmpty() && recorder_.asked.isEmpty() && negativeTaken)
                << "a negative amount neither refused nor saved";
            if (kept && kept->isVisible()) {
                if (refused) {
                    EXPECT_EQ(kept->text(), typed) << "the box shows what was typed";
                } else {
                    EXPECT_TRUE(kept->text() == typed || kept->text() == formatted())
                        << kept->text().toStdString();
                }
                // After an objection to a negative amount the form may keep or drop it, so its
                // value is not checked.
                if (refused) {
                    expectUnchanged(*kept, before);
                } else if (!negativeTaken) {
                    EXPECT_TRUE(holdsWanted(valueOf(*kept)))
                        << "kept exactly: " << valueOf(*kept).toString().toStdString();
                }
            }
        } else {
            // Saved: only what was typed.
            EXPECT_FALSE(refused) << "a refused amount was saved";
            EXPECT_FALSE(negativeTaken) << "a negative amount was saved";
            // The saved value can be read only while the dataset still exists, is open and has the
            // field; otherwise this check is skipped.
            if (!refused && !negativeTaken && dataset && dataset->isOpen() &&
                dataset->hasField(field)) {
                EXPECT_TRUE(holdsWanted(dataset->value(field)))
                    << "saved exactly: " << dataset->value(field).toString().toStdString();
            }
        }
    }

    // Refused: the field holds what it held; a box on no field gives the form nothing.
    static void expectUnchanged(ui::LineEdit& box, const QVariant& before) {
        // A bound box must keep its field's old value. An unbound one has no field to compare, so
        // it must offer no value at all.
        if (box.link().isBound())
            EXPECT_EQ(valueOf(box), before) << "the field unchanged";
        else
            EXPECT_FALSE(box.typedValue()) << "the form reads a refused amount";
    }
    // What the box says when it refuses `typed`.
    bool refusedByTheBox(const QString& typed) const {
        // Matches only the start of the message: for 12,50 that is "12,50" in quotes, then no es.
        // Other messages of the form are thus not taken for the box's refusal.
        const QString refusal = QLatin1Char('"') + typed.trimmed() + QStringLiteral("\" no es");
        return std::any_of(said_.begin(), said_.end(),
                           [&](const QString& text) { return text.startsWith(refusal); });
    }

    // Types an unknown code, a known one and none, and compares what the form holds for the box
    // before and after through `held`.
    void checkCode(const TypedBox& listed, WayOut way) {
        struct CodeCase {
            const char* what;
            QString typed;
            bool found;
        };
        const CodeCase cases[] = {
            {"a code that does not exist", QStringLiteral("987654321"), false},
            {"a code that exists", listed.code, true},
            {"empty", QString(), false},
        };
        for (const CodeCase& c : cases) {
            SCOPED_TRACE(::testing::Message()
                         << listed.name.toStdString() << ", " << c.what << " \""
                         << c.typed.toStdString() << "\", left with " << nameOf(way));
            QWidget* box = ready(listed);
            if (!box)
                return;
            // Stops this box's check here, as the next line could not call an empty function.
            ASSERT_TRUE(listed.held) << "a code box needs what it holds";
            const QVariant before = listed.held(*window_);
            said_.clear();
            typeInto(*box, c.typed);
            leave(*box, way);
            const QVariant after = listed.held(*window_);
            if (c.found) {
                EXPECT_TRUE(said_.isEmpty()) << said_.join(" | ").toStdString();
                // An unknown or empty code may leave the held one in place without a word. If it
                // changes, a message must explain it and the new value must be zero or null, never
                // some other code.
                EXPECT_EQ(after, listed.stored) << "the code looked up on leaving";
            } else if (after != before) {
                // Only a word may clear what it held.
                EXPECT_FALSE(said_.isEmpty()) << "changed without a word";
                EXPECT_EQ(after.toInt(), 0) << after.toString().toStdString();
            }
            EXPECT_FALSE(!said_.isEmpty() && c.found);
            const QPointer<QWidget> kept = box;
            // The click comes first in the condition, because it may delete the box that `kept`
            // watches. While the window stays open, the held code may change again only if
            // something is said.
            if (accept() && kept && !c.found) {
                const QVariant afterAccept = listed.held(*window_);
                EXPECT_TRUE(afterAccept == after || !said_.isEmpty())
                    << "\"&Aceptar\" took another code without a word";
            }
        }
    }

    // Only a reference: the listed window must outlive the checker.
    const TypedWindow& listed_;
    // Turns null when the window is deleted, which is how open() knows to open it again.
    QPointer<QWidget> window_;
    Recorder recorder_;
    // Another name for the recorder's list, declared after it because members are initialised in
    // order.
    QStringList& said_ = recorder_.said;
};

} // namespace

// Includes boxes on pages not shown, amounts first and then codes. Rules reflect the window's
// state at the time of the call.
QList<TypedBox> BoxesOf(QWidget& window) {
    QList<TypedBox> boxes;
    for (ui::LineEdit* edit : window.findChildren<ui::LineEdit*>()) {
        if (!edit->isMoneyBox())
            continue;
        // Being typable is asked first: a disabled box that allows negatives is still one that
        // only shows.
        const BoxRule rule = !typable(*edit)             ? BoxRule::Shown
                             : edit->isNegativeAllowed() ? BoxRule::SignedAmount
                                                         : BoxRule::Amount;
        boxes << TypedBox{nameOf(window, *edit), rule};
    }
    for (ui::CodeLookup* lookup : window.findChildren<ui::CodeLookup*>())
        boxes << TypedBox{nameOf(window, *lookup->box()),
                          typable(*lookup->box()) ? BoxRule::Code : BoxRule::Shown};
    return boxes;
}

// Matches windows by the sub-window's object name. For a listed window nothing more is checked
// here; the Checker compares its boxes.
void ExpectMenuWindowsListed(ui::MdiMainWindow& main, const QStringList& skip,
                             const QList<TypedWindow>& windows) {
    QStringList listed;
    for (const TypedWindow& window : windows)
        listed << window.name;
    // The menus that print find their reports.
    InstallAllReports();
    ui::OpenEveryMenuWindow(main, skip);
    QStringList missing;
    for (QMdiSubWindow* window : main.mdiArea()->subWindowList()) {
        if (listed.contains(window->objectName()))
            continue;
        for (const TypedBox& box : BoxesOf(*window))
            missing << window->objectName() + QStringLiteral(" (") + window->windowTitle() +
                           QStringLiteral("): ") + box.name + QStringLiteral(" ") +
                           ruleName(box.rule);
    }
    EXPECT_TRUE(missing.isEmpty()) << "windows with boxes that are not in the list:\n"
                                   << missing.join(QLatin1Char('\n')).toStdString();
    // Answers No to whatever the windows ask while closing. It lives past settle(), so the
    // deletions happen under it too.
    Recorder quiet;
    for (QMdiSubWindow* sub : main.mdiArea()->subWindowList())
        sub->close();
    settle();
}

void CheckTypedBoxes(const QList<TypedWindow>& windows) {
    for (const TypedWindow& window : windows) {
        SCOPED_TRACE(window.name.toStdString());
        // A fresh checker, and so a fresh recorder, for each window; the previous presenter is
        // back before the next one starts.
        Checker(window).run();
    }
}

} // namespace tallora::testing
