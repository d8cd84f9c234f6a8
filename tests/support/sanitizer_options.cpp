// Under the sanitizer build, every test program starts with these
// AddressSanitizer options (ASAN_OPTIONS from the environment still wins).
//
// intercept_tls_get_addr=0: the JPEG image plugin's library has a dynamic TLS
// block; when that block starts 16 bytes into a page, the leak checker's
// runtime (GCC 12, clang 14) takes it for an older glibc layout and scans a
// bogus range, crashing at exit after tests that passed. Without the
// interception, leaks are still found and reported.
#if defined(__SANITIZE_ADDRESS__)
#define ZQ_TESTS_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZQ_TESTS_UNDER_ASAN 1
#endif
#endif

#ifdef ZQ_TESTS_UNDER_ASAN
extern "C" const char* __asan_default_options() { return "intercept_tls_get_addr=0"; }
#endif
