#pragma once
// Tests that need a window: each runs itself again in a child process under Xvfb (xvfb-run -a) with
// Mesa's software renderer, so every machine draws the same way whatever display it has. The parent
// passes when the child passes; without xvfb-run the test is skipped with a message.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <unistd.h>

namespace xvfb {

enum class Where { inChild, childPassed, childFailed, noXvfb };

inline bool haveXvfbRun() { return std::system("command -v xvfb-run > /dev/null 2>&1") == 0; }

inline Where runUnderXvfb() {
    if (const char* marker = std::getenv("CLIENT_UNDER_XVFB"); marker && *marker) return Where::inChild;
    if (!haveXvfbRun()) return Where::noXvfb;
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string filter = std::string(test->test_suite_name()) + "." + test->name();
    std::string self(4096, '\0');
    const auto n = ::readlink("/proc/self/exe", self.data(), self.size() - 1);
    if (n <= 0) return Where::childFailed;
    self.resize(std::size_t(n));
    // Parallel tests each start a server: begin the search for a free display at one of our own.
    const std::string display = std::to_string(100 + ::getpid() % 800);
    // Under the leak checker, the one allocation libdbus keeps for SDL is not ours (lsan.supp).
    const std::string suppressions = std::string(CLIENT_SOURCE_DIR) + "/tests/platform/render/lsan.supp";
    const std::string command = "CLIENT_UNDER_XVFB=1 LIBGL_ALWAYS_SOFTWARE=1 LSAN_OPTIONS=suppressions='" + suppressions +
                                "' xvfb-run -a -n " + display +
                                " -s '-screen 0 1280x720x24' '" +
                                self + "' --gtest_filter='" + filter + "' --gtest_brief=1";
    return std::system(command.c_str()) == 0 ? Where::childPassed : Where::childFailed;
}

} // namespace xvfb

// Runs the rest of the test body only in the child under Xvfb; only a macro can return from the
// test body and skip it.
#define RUN_UNDER_XVFB()                                                                                  \
    do {                                                                                                  \
        const xvfb::Where where = xvfb::runUnderXvfb();                                                  \
        if (where == xvfb::Where::noXvfb) GTEST_SKIP() << "xvfb-run is not installed: no window test";   \
        if (where == xvfb::Where::childFailed) FAIL() << "the test failed under Xvfb (its output above)"; \
        if (where == xvfb::Where::childPassed) return;                                                   \
    } while (false)
