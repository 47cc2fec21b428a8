// The payables program: start-up, menus by rights, the book-2 frame, its
// schema and the supplier list report.
#include "payables/tests/PayablesProgram.h"
#include <gtest/gtest.h>
