// Settings of AddressSanitizer, UndefinedBehaviorSanitizer and
// LeakSanitizer built into every program of the sanitizer build. Options
// given in the environment (ASAN_OPTIONS, UBSAN_OPTIONS, LSAN_OPTIONS) still
// take precedence.

#define KOLDRAN_SANITIZER_HOOK extern "C" __attribute__((visibility("default"), used)) const char*

KOLDRAN_SANITIZER_HOOK __asan_default_options() {
  return "detect_leaks=1:halt_on_error=1:detect_stack_use_after_return=1:strict_init_order=1";
}

KOLDRAN_SANITIZER_HOOK __ubsan_default_options() { return "print_stacktrace=1:halt_on_error=1"; }

// Leaks inside third-party libraries are listed in the suppressions file;
// every leak of the program's own code is reported.
KOLDRAN_SANITIZER_HOOK __lsan_default_options() {
  return "suppressions=" KOLDRAN_LSAN_SUPPRESSIONS ":print_suppressions=0";
}
