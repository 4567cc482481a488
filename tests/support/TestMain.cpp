#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string_view>

// GoogleTest's own main with two more ways to fail, as a run that tested nothing must not pass:
// a filter that selects no test (a misspelt one would pass for ever), and, when
// SYNTH_TEST_NO_SKIPS=1 is set by a run that provides everything the tests need, a skipped test.
int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    const int status = RUN_ALL_TESTS();
    if (GTEST_FLAG_GET(list_tests)) return status;
    const testing::UnitTest& run = *testing::UnitTest::GetInstance();
    if (run.test_to_run_count() == 0) {
        std::fprintf(stderr, "no test matches the filter \"%s\"\n",
                     GTEST_FLAG_GET(filter).c_str());
        return 1;
    }
    const char* noSkips = std::getenv("SYNTH_TEST_NO_SKIPS");
    if (noSkips != nullptr && std::string_view(noSkips) == "1" && run.skipped_test_count() > 0) {
        std::fprintf(stderr, "%d tests skipped where SYNTH_TEST_NO_SKIPS=1 requires every one to run\n",
                     run.skipped_test_count());
        return 1;
    }
    return status;
}
