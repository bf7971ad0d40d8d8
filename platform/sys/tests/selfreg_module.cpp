// A library that registers itself: counts its calls in a file named by the
// environment variable SELFREG_LOG; registering succeeds, unregistering fails.
#include <cstdio>
#include <cstdlib>

static void note(char const* what)
{
    if (char const* log = std::getenv("SELFREG_LOG")) {
        if (FILE* f = std::fopen(log, "a")) {
            std::fputs(what, f);
            std::fclose(f);
        }
    }
}

extern "C" long DllRegisterServer()
{
    note("register\n");
    return 0;
}

extern "C" long DllUnregisterServer()
{
    note("unregister\n");
    return 0x80004005L; // E_FAIL
}
