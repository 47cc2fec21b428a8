#pragma once
// Reference files: output a test compares with a committed file, so that a
// layout or rounding change shows as a diff in the test's failure.
//
//   EXPECT_TRUE(MatchesReference(renderText(document), TALLORA_TEST_DATA "/rptCTC.txt"));
//
// A missing or different file fails with a line diff ("-" the reference,
// "+" the output; a form feed shows as <FF>). With TALLORA_UPDATE_REFERENCES
// set in the environment the file is written with the output instead, and
// the comparison passes: run the tests once that way, then review the change
// with git diff.

#include <QString>
#include <gtest/gtest.h>

namespace tallora::testing {

::testing::AssertionResult MatchesReference(const QString& actual, const QString& referencePath);

} // namespace tallora::testing
