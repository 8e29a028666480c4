#pragma once
// sqlite3 runs for the data tests: the helpers every suite shares.
#include "tests/support/SqliteRun.h"
