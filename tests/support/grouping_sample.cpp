// A small test program for the check of the test run's own registration
// (check_grouping.cmake); it is not run as tests of its own. Its printed
// parameters hold what the listing's text form and CMake lists read
// otherwise, three of its tests end the process in the middle of a group, and
// one parameter's name disables its test.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <string>
#include <unistd.h>

namespace {

struct Printed {
  std::string text;
};

// Printed as is: a raw line break too.
void PrintTo(const Printed& p, std::ostream* os) { *os << p.text; }

class Awkward : public ::testing::TestWithParam<Printed> {};

TEST_P(Awkward, IsRegisteredAndRuns) { SUCCEED(); }

INSTANTIATE_TEST_SUITE_P(Parameters, Awkward,
                         ::testing::Values(Printed{"open [ bracket"}, Printed{"a;b"}, Printed{"close ] bracket"},
                                           Printed{"back\\slash \\"}, Printed{"# hash"},
                                           Printed{"line\n  Made.Up"}, Printed{"[[ ;\\;"}, Printed{"last"}));

TEST(After, One) { SUCCEED(); }
TEST(After, Two) { SUCCEED(); }
TEST(After, DISABLED_Off) { FAIL(); }

TEST(EndsEarly, First) { SUCCEED(); }
TEST(EndsEarly, ExitsWithStatusZero) { std::exit(0); }
TEST(EndsEarly, Last) { SUCCEED(); }

TEST(QuickEnd, QuickExitsWithStatusZero) { std::quick_exit(0); }
TEST(QuickEnd, Last) { SUCCEED(); }

// No exit handler runs: only the summary's absence tells.
TEST(FastEnd, First) { SUCCEED(); }
TEST(FastEnd, UnderscoreExitsWithStatusZero) { _exit(0); }
TEST(FastEnd, Last) { SUCCEED(); }

// gtest disables a test whose parameter's name begins with DISABLED_.
class Named : public ::testing::TestWithParam<std::string> {};

TEST_P(Named, RunsUnlessDisabled) { EXPECT_EQ(GetParam(), "On"); }

INSTANTIATE_TEST_SUITE_P(Names, Named, ::testing::Values(std::string("On"), std::string("DISABLED_Off")),
                         [](const auto& info) { return info.param; });

class Plain : public ::testing::Test {
  void TestBody() override {}
};

// A name no filter can take, registered only when the check asks for it.
[[maybe_unused]] const bool oddName = [] {
  if (std::getenv("ZQ_SAMPLE_ODD_NAME"))
    ::testing::RegisterTest("Odd", "Name;with[", nullptr, nullptr, __FILE__, __LINE__,
                            []() -> Plain* { return new Plain; });
  return true;
}();

}  // namespace
