#pragma once

#include <gtest/gtest.h>

// The exit status CTest reads as "skipped" (SKIP_RETURN_CODE): a run whose every test skipped.
inline constexpr int kAllSkipped = 77;

// Runs the tests; a run in which nothing failed and nothing passed, but something skipped, ends
// with kAllSkipped, so that CTest reports it skipped rather than passed.
inline int runAllTests()
{
    const int status = RUN_ALL_TESTS();
    const testing::UnitTest &run = *testing::UnitTest::GetInstance();
    if (status == 0 && run.successful_test_count() == 0 && run.skipped_test_count() > 0)
        return kAllSkipped;
    return status;
}
