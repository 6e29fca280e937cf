#include "services/ProgramLauncher.h"

#include "support/RecordingShell.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace quintarn {
namespace {

using testing::RecordingShell;

const std::string kCompanion = "/opt/Quintarn 250/Reelkiln";

TEST(ProgramLauncher, HandsTheRequestToTheShellUnchanged)
{
    RecordingShell shell;
    ProgramLauncher launcher(shell);
    launcher.RunShellExecute("Open", kCompanion, "", "", 1);
    ASSERT_EQ(shell.requests().size(), 1u);
    const auto& request = shell.requests()[0];
    EXPECT_EQ(request.verb, "Open");
    EXPECT_EQ(request.file, kCompanion);
    EXPECT_EQ(request.parameters, "");
    EXPECT_EQ(request.directory, "");
    EXPECT_EQ(request.showCommand, 1);

    launcher.RunShellExecute("print", "/a/b c.txt", "-x \"y z\"", "/tmp/w d", 3);
    const auto& second = shell.requests().at(1);
    EXPECT_EQ(second.verb, "print");
    EXPECT_EQ(second.file, "/a/b c.txt");
    EXPECT_EQ(second.parameters, "-x \"y z\"");
    EXPECT_EQ(second.directory, "/tmp/w d");
    EXPECT_EQ(second.showCommand, 3);
}

TEST(ProgramLauncher, OffersTheChooserOnlyWhenNoProgramIsAssociated)
{
    const struct {
        ShellOpenResult result;
        bool chooserStarts;
        bool offered;
    } cases[] = {
        {ShellOpenResult::Started, true, false},
        {ShellOpenResult::Failed, true, false},
        {ShellOpenResult::NoAssociation, true, true},
        // No chooser could be started either: still nothing reported, nothing thrown.
        {ShellOpenResult::NoAssociation, false, true},
    };
    for (const auto& c : cases) {
        RecordingShell shell;
        shell.setOpenResult(c.result);
        shell.setOfferOpenWithResult(c.chooserStarts);
        ProgramLauncher launcher(shell);
        EXPECT_NO_THROW(launcher.RunShellExecute("Open", kCompanion, "", "", 1));
        EXPECT_EQ(shell.requests().size(), 1u);
        if (c.offered) {
            // The very same file, spaces and all.
            EXPECT_EQ(shell.openWithOffers(), std::vector<std::string>{kCompanion});
        } else {
            EXPECT_TRUE(shell.openWithOffers().empty());
        }
    }
}

// A shell whose calls throw, as a broken desktop might.
class ThrowingShell final : public ShellPort {
public:
    explicit ThrowingShell(bool inOpen) : inOpen_(inOpen) {}
    ShellOpenResult open(const ShellRequest&) override
    {
        if (inOpen_) {
            throw std::runtime_error("desktop gone");
        }
        return ShellOpenResult::NoAssociation;
    }
    bool offerOpenWith(const std::string&) override { throw std::bad_alloc(); }

private:
    bool inOpen_;
};

TEST(ProgramLauncher, NothingEscapesToTheCaller)
{
    for (bool inOpen : {true, false}) {
        ThrowingShell shell(inOpen);
        ProgramLauncher launcher(shell);
        EXPECT_NO_THROW(launcher.RunShellExecute("Open", kCompanion, "", "", 1));
    }
}

}  // namespace
}  // namespace quintarn
