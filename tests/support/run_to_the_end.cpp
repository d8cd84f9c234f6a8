// Linked into every test program: a run passes only when every test it was
// given ran to its end. A test that ends the process (exit() or quick_exit(),
// whatever the status) would otherwise pass its whole group, and the tests
// after it in the group would never run: the process fails instead, naming
// the test. A filter that lists tests by their whole names (as the test run's
// groups do, cmake/GroupTests.cmake) must find each of them: a run that lacks
// one fails as well.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <set>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

struct RunState {
  pid_t pid = 0;
  bool running = false;   // between the start and the end of the program's tests
  int ended = 0;          // tests of this pass that ran to their end
  int toRun = 0;          // tests the filter gives this pass
  std::string current;    // the test under way, empty between tests
};

RunState& State() {
  static RunState* state = new RunState;  // still there for the exit handlers
  return *state;
}

bool InDeathTestChild() {
#if GTEST_HAS_DEATH_TEST
  return ::testing::internal::InDeathTestChild();
#else
  return false;
#endif
}

// The tests a filter names one by one; empty when it holds a pattern.
std::set<std::string> NamedOneByOne(const std::string& filter) {
  std::set<std::string> names;
  // A shard runs only its share of them.
  if (filter.find_first_of("*?-") != std::string::npos || std::getenv("GTEST_TOTAL_SHARDS")) return {};
  std::istringstream in(filter);
  for (std::string name; std::getline(in, name, ':');)
    if (!name.empty()) names.insert(name);
  return names;
}

void EndedEarly() {
  RunState& s = State();
  if (!s.running || s.pid != ::getpid() || InDeathTestChild()) return;
  std::fflush(stdout);
  if (s.current.empty())
    std::printf("\n[  ENDED   ] the process ended between tests, %d of %d ended; the others did not run\n",
                s.ended, s.toRun);
  else
    std::printf("\n[  ENDED   ] %s ended the process before its own end (exit or quick_exit in the test); "
                "%d of %d tests had ended, the others did not run\n",
                s.current.c_str(), s.ended, s.toRun);
  std::fflush(stdout);
  std::_Exit(1);
}

class RunToTheEnd : public ::testing::EmptyTestEventListener {
 public:
  void OnTestProgramStart(const ::testing::UnitTest&) override {
    RunState& s = State();
    s.pid = ::getpid();
    s.running = true;
    std::atexit(&EndedEarly);
    std::at_quick_exit(&EndedEarly);
  }
  void OnTestIterationStart(const ::testing::UnitTest& unit, int) override {
    State().ended = 0;
    State().toRun = unit.test_to_run_count();
    notFound_ = NamedOneByOne(GTEST_FLAG_GET(filter));
  }
  void OnTestStart(const ::testing::TestInfo& test) override {
    State().current = std::string(test.test_suite_name()) + "." + test.name();
    notFound_.erase(State().current);
  }
  void OnTestEnd(const ::testing::TestInfo&) override {
    RunState& s = State();
    s.current.clear();
    ++s.ended;
  }
  void OnTestIterationEnd(const ::testing::UnitTest&, int) override {
    for (const std::string& name : notFound_)
      ADD_FAILURE() << "the filter names " << name << ", a test this program does not have (or a disabled one)";
  }
  void OnTestProgramEnd(const ::testing::UnitTest&) override { State().running = false; }

 private:
  std::set<std::string> notFound_;
};

[[maybe_unused]] const bool installed = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new RunToTheEnd);
  return true;
}();

}  // namespace
