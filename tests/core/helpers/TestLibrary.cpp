// A shared library for the loading tests.
extern "C" int qv_test_answer() { return 42; }
