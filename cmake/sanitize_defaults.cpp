// Built into every test and fuzz program of the sanitizer build: how the
// sanitizers report, without any environment variable, whether the program
// runs under ctest, from the test command or by hand.

// A stack for every undefined-behaviour finding.
extern "C" const char* __ubsan_default_options() { return "print_stacktrace=1:halt_on_error=1"; }

// Leak reports not counted: caches that the system's font library keeps for
// the life of the process (text drawing through Qt GUI).
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
