// Suppliers: list, search, edit, delete, and their twins.
#include "payables/tests/PayablesProgram.h"
#include <gtest/gtest.h>
