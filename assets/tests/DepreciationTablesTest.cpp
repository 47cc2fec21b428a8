#include "assets/tests/AssetsProgram.h"
