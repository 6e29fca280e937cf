#include "base/TemporaryNameSuffix.h"

#include <gtest/gtest.h>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace quintarn::testing {
namespace {

// Names drawn one after another and on threads started together (each with a generator of its
// own) never repeat: a generator seeded alike on every thread would give each the same names.
TEST(TemporaryNameSuffix, NamesDrawnInTurnAndOnThreadsAtOnceAllDiffer)
{
    constexpr int kThreads = 4;
    constexpr int kNamesEach = 500;
    std::vector<std::vector<std::string>> drawn(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&names = drawn[static_cast<std::size_t>(t)]] {
            for (int i = 0; i < kNamesEach; ++i) {
                names.push_back(temporaryNameSuffix());
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    const std::regex shape(R"(\.[0-9a-f]{16}\.part)");
    std::set<std::string> distinct;
    for (const auto& names : drawn) {
        for (const std::string& name : names) {
            EXPECT_TRUE(std::regex_match(name, shape)) << name;
            distinct.insert(name);
        }
    }
    EXPECT_EQ(distinct.size(), static_cast<std::size_t>(kThreads * kNamesEach));
}

}  // namespace
}  // namespace quintarn::testing
