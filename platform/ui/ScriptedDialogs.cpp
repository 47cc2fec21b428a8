/*
 * Plays the user's part in a test. Expectations queue up in expected_; each dialog goes through
 * take(), which logs it in shown_, removes the front expectation and lets that entry supply the
 * answer. Since the destructor puts back the presenter found at construction, objects whose lives
 * overlap must end in reverse order.
 */
#include "ScriptedDialogs.h"

#include <gtest/gtest.h>

namespace tallora::ui {

ScriptedDialogs::ScriptedDialogs() : previous_(setPresenter(this)) {}

ScriptedDialogs::~ScriptedDialogs() {
    verify();
    setPresenter(previous_);
}

ScriptedDialogs& ScriptedDialogs::expect(DialogKind kind, const QString& text) {
    expected_.append({kind, text, false, {}});
    return *this;
}

ScriptedDialogs& ScriptedDialogs::expectConfirm(const QString& text, bool answer) {
    expected_.append({DialogKind::Confirmation, text, answer, {}});
    return *this;
}

ScriptedDialogs& ScriptedDialogs::expectFolderChoice(const QString& title,
                                                     const QString& chosenFolder) {
    expected_.append({DialogKind::FolderChoice, title, false, chosenFolder});
    return *this;
}

void ScriptedDialogs::verify() {
    for (const Expected& e : expected_)
        ADD_FAILURE() << "Expected " << dialogKindName(e.kind).toStdString()
                      << " dialog was not shown: \"" << e.text.toStdString() << "\"";
    // Emptied so that the destructor's verify does not report the same expectations again.
    expected_.clear();
}

bool ScriptedDialogs::take(DialogKind kind, const QString& text, Expected* matched) {
    shown_.append({kind, text});
    if (expected_.isEmpty()) {
        ADD_FAILURE() << "Unexpected " << dialogKindName(kind).toStdString() << " dialog: \""
                      << text.toStdString() << "\"";
        return false;
    }
    // Removed even when it does not match: with A and B expected, showing B first uses up A and
    // leaves B pending.
    const Expected next = expected_.takeFirst();
    if (next.kind != kind || next.text != text) {
        ADD_FAILURE() << "Unexpected " << dialogKindName(kind).toStdString() << " dialog: \""
                      << text.toStdString() << "\"\n  expected "
                      << dialogKindName(next.kind).toStdString() << " dialog: \""
                      << next.text.toStdString() << "\"";
        return false;
    }
    *matched = next;
    return true;
}

void ScriptedDialogs::message(DialogKind kind, const QString& text, QWidget*) {
    Expected matched;
    take(kind, text, &matched);
}

bool ScriptedDialogs::confirm(const QString& text, QWidget*) {
    Expected matched;
    // `matched` is filled only when take succeeds, so a mismatch gives false.
    return take(DialogKind::Confirmation, text, &matched) && matched.answer;
}

QString ScriptedDialogs::chooseFolder(const QString& title, const QString&, QWidget*) {
    Expected matched;
    // An empty path stands for a cancelled choice.
    return take(DialogKind::FolderChoice, title, &matched) ? matched.folder : QString();
}

} // namespace tallora::ui
