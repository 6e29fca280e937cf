// How long a file operation waits for a file another program holds open: the pauses grow, keep to
// the total, and only a held file is waited for.
#include "base/HeldFilePatience.h"

#include <gtest/gtest.h>
#include <vector>

namespace quintarn {
namespace {

using std::chrono::milliseconds;

constexpr unsigned long kHeld = 32;    // what the attempts report while the file is held
constexpr unsigned long kMissing = 3;  // an error that waiting cannot mend

struct PatienceCase {
    const char* name;
    std::vector<unsigned long> results;  // what the attempts give, in turn; the last repeats
    milliseconds total;
    unsigned long expectedResult;
    std::vector<milliseconds> expectedPauses;
};

void PrintTo(const PatienceCase& c, std::ostream* out)
{
    *out << c.name;
}

class HeldFilePatienceTest : public ::testing::TestWithParam<PatienceCase> {};

TEST_P(HeldFilePatienceTest, PausesGrowAndKeepToTheTotal)
{
    const PatienceCase& c = GetParam();
    std::vector<milliseconds> pauses;
    const HeldFilePatience patience([&pauses](milliseconds length) { pauses.push_back(length); }, c.total);
    std::size_t attempts = 0;
    const unsigned long result =
        patience.retry([&] { return c.results[std::min(attempts++, c.results.size() - 1)]; },
                       [](unsigned long error) { return error == kHeld; });
    EXPECT_EQ(result, c.expectedResult);
    EXPECT_EQ(pauses, c.expectedPauses);
    EXPECT_EQ(attempts, pauses.size() + 1) << "one attempt after each pause";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HeldFilePatienceTest,
    ::testing::Values(
        PatienceCase{"DoneAtOnce", {0}, HeldFilePatience::kTotal, 0, {}},
        PatienceCase{"HeldForAMoment",
                     {kHeld, kHeld, kHeld, 0},
                     HeldFilePatience::kTotal,
                     0,
                     {milliseconds(10), milliseconds(20), milliseconds(40)}},
        // 10 + 20 + ... + 320 = 630 ms, then 500 ms pauses, the last cut to end at 4 s.
        PatienceCase{"HeldLongerThanThePatience",
                     {kHeld},
                     HeldFilePatience::kTotal,
                     kHeld,
                     {milliseconds(10), milliseconds(20), milliseconds(40), milliseconds(80),
                      milliseconds(160), milliseconds(320), milliseconds(500), milliseconds(500),
                      milliseconds(500), milliseconds(500), milliseconds(500), milliseconds(500),
                      milliseconds(370)}},
        PatienceCase{"AnotherErrorIsNotWaitedFor", {kMissing}, HeldFilePatience::kTotal, kMissing, {}},
        PatienceCase{"AnotherErrorAfterAHeldOne",
                     {kHeld, kMissing},
                     HeldFilePatience::kTotal,
                     kMissing,
                     {milliseconds(10)}},
        PatienceCase{"ASmallTotal", {kHeld}, milliseconds(25), kHeld, {milliseconds(10), milliseconds(15)}},
        PatienceCase{"NoPatience", {kHeld}, milliseconds(0), kHeld, {}}),
    [](const ::testing::TestParamInfo<PatienceCase>& named) { return std::string(named.param.name); });

}  // namespace
}  // namespace quintarn
