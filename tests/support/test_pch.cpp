// The unit that precompiles the test programs' shared header (tests/support/CMakeLists.txt).
