#include "common/uniform_random.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cstdio>
#include <cstdlib>

namespace {

TEST(UniformRandom, DrawsLieInUnitIntervalWithMeanNearHalf) {
    constexpr int count = 10000;
    double sum = 0;
    for (int i = 0; i < count; ++i) {
        const float u = tarvel::nextUniform();
        ASSERT_GE(u, 0.0f);
        ASSERT_LT(u, 1.0f);
        sum += u;
    }
    // The mean of 10000 uniforms has a standard deviation of about 0.003.
    EXPECT_NEAR(sum / count, 0.5, 0.02);
}

// A fresh process always starts the same sequence (fixed seed, never
// reseeded). The threadsafe death-test style runs the statement in a newly
// started copy of this program, so the values printed there are the first
// draws of a process, whatever earlier tests here have drawn; they are pinned
// so a clock seed or a changed generator shows up.
TEST(UniformRandom, FreshProcessStartsTheSameSequence) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            for (int i = 0; i < 3; ++i) {
                char buf[32];
                const auto res = std::to_chars(buf, buf + sizeof buf, tarvel::nextUniform());
                std::fprintf(stderr, "%.*s;", static_cast<int>(res.ptr - buf), buf);
            }
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "^0\\.4721163;0\\.2163949;0\\.88098806;$");
}

// A generator of its own starts where the process-wide one started, and
// draws from the shared one do not move it.
TEST(UniformRandom, OwnGeneratorStartsTheSameSequenceWhateverTheSharedOneDrew) {
    tarvel::UniformGenerator first;
    const float a = first.next(), b = first.next();
    for (int i = 0; i < 5; ++i) tarvel::nextUniform();
    tarvel::UniformGenerator second;
    EXPECT_EQ(second.next(), 0.4721163f);
    EXPECT_EQ(second.next(), 0.2163949f);
    EXPECT_EQ(a, 0.4721163f);
    EXPECT_EQ(b, 0.2163949f);
}

}  // namespace
