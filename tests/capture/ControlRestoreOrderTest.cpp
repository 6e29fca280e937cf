/*
 * Checks ControlRestoreOrder::of with a table of cases: each list of controls goes through it, the
 * result is reduced to ids and compared with the expected order, and the case's name is printed on
 * a mismatch.
 */
#include "capture/ControlRestoreOrder.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace quintarn {
namespace {

// Builds a control named after its id; every case leaves automaticId at 0 for controls that point
// at no automatic control.
DeviceControl control(std::uint32_t id, std::uint32_t automaticId = 0,
                      DeviceControl::Kind kind = DeviceControl::Kind::Integer)
{
    DeviceControl made;
    made.id = id;
    made.name = "control " + std::to_string(id);
    made.kind = kind;
    made.automaticId = automaticId;
    return made;
}

std::vector<std::uint32_t> idsOf(const std::vector<DeviceControl>& controls)
{
    std::vector<std::uint32_t> ids;
    for (const DeviceControl& each : controls) {
        ids.push_back(each.id);
    }
    return ids;
}

TEST(ControlRestoreOrder, AutomaticControlsFirstEachFollowedByItsManualPartners)
{
    struct Case {
        const char* name;
        std::vector<DeviceControl> controls;
        std::vector<std::uint32_t> expected;
    };
    // In the two-pairs case 20 and 22 both point at 30, so 30 leads with 20 then 22 in listed
    // order, then 31 with 21, then 5.
    const std::vector<Case> cases{
        {"no automatic controls: the device's order", {control(3), control(1), control(2)}, {3, 1, 2}},
        {"a manual control listed before its automatic one",
         {control(1), control(10, 11), control(11, 0, DeviceControl::Kind::Boolean)},
         {11, 10, 1}},
        {"two pairs, partners in the device's order",
         {control(20, 30), control(21, 31), control(22, 30), control(30), control(31), control(5)},
         {30, 20, 22, 31, 21, 5}},
        {"a partner whose automatic control the device lacks stays in its place",
         {control(1), control(10, 99), control(2)},
         {1, 10, 2}},
        {"buttons are left out",
         {control(1, 0, DeviceControl::Kind::Button), control(10, 11), control(11)},
         {11, 10}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(idsOf(ControlRestoreOrder::of(c.controls)), c.expected) << c.name;
    }
}

}  // namespace
}  // namespace quintarn
