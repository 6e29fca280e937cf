// A camera connected again gets the settings the user chose before.

#include "capture/RememberedControlSet.h"

#include "capture/CaptureError.h"

#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <vector>

namespace quintarn {
namespace {

// A device's controls as a map; refuses the ids it is told to.
class MapControls final : public DeviceControlSet {
public:
    explicit MapControls(std::map<std::uint32_t, std::int32_t>& values) : values_(values) {}
    std::vector<DeviceControl> controls() override
    {
        std::vector<DeviceControl> list;
        for (const auto& [id, value] : values_) {
            DeviceControl control;
            control.id = id;
            control.value = value;
            list.push_back(control);
        }
        return list;
    }
    void setValue(std::uint32_t id, std::int32_t value) override
    {
        if (id == refused) {
            throw CaptureError("refused");
        }
        values_[id] = value;
    }
    std::uint32_t refused = 0;

private:
    std::map<std::uint32_t, std::int32_t>& values_;
};

TEST(RememberedControlSet, ValuesSetBeforeArePutOnTheDeviceConnectedAgain)
{
    RememberedControlSet::Values remembered;
    std::map<std::uint32_t, std::int32_t> firstDevice{{1, 10}, {2, 20}, {3, 30}};
    {
        RememberedControlSet controls(std::make_unique<MapControls>(firstDevice), remembered);
        controls.setValue(1, 11);
        controls.setValue(3, 33);
    }
    EXPECT_EQ(firstDevice, (std::map<std::uint32_t, std::int32_t>{{1, 11}, {2, 20}, {3, 33}}));

    // The camera comes back with its defaults; one control it no longer takes keeps its own.
    std::map<std::uint32_t, std::int32_t> again{{1, 10}, {2, 20}, {3, 30}};
    auto device = std::make_unique<MapControls>(again);
    device->refused = 3;
    RememberedControlSet controls(std::move(device), remembered);
    EXPECT_EQ(again, (std::map<std::uint32_t, std::int32_t>{{1, 11}, {2, 20}, {3, 30}}));
    EXPECT_THROW(controls.setValue(3, 34), CaptureError);
    EXPECT_EQ(remembered.at(3), 33) << "a refused value is not remembered";
}

}  // namespace
}  // namespace quintarn
