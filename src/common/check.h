#pragma once

#include <cstdio>
#include <cstdlib>

// A check that stays on in every build type: a broken invariant of the program's own tables
// ends the program at once with the place it broke, rather than drawing or playing nonsense.
[[noreturn]] inline void checkFailed(const char *what, const char *file, int line)
{
    std::fprintf(stderr, "%s:%d: check failed: %s\n", file, line, what);
    std::abort();
}

#define QUORVEL_CHECK(condition)                                                                                   \
    ((condition) ? static_cast<void>(0) : checkFailed(#condition, __FILE__, __LINE__))
