// The picture buttons light up only while the pointer is strictly inside their rectangles.

#include "WindowTestRig.h"

#include <QDialog>
#include <QMouseEvent>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

namespace quintarn::testing {
namespace {

// A place on the title band, over no button: every move there puts all seven out.
const QPoint kNeutral(400, 50);

struct PointerCase {
    QPoint at;
    const char* lit;  // the button shown afterwards, "" for none
};

// Each row starts with every button dark (the pointer comes from the title band).
const PointerCase kPointerTable[] = {
    // cmdSaveDIB 47, 115, 47 x 48: shown for x 48..93, y 116..162
    {{47, 140}, ""},
    {{48, 140}, "cmdSaveDIB"},
    {{93, 140}, "cmdSaveDIB"},
    {{94, 140}, ""},
    {{70, 115}, ""},
    {{70, 116}, "cmdSaveDIB"},
    {{70, 162}, "cmdSaveDIB"},
    {{70, 163}, ""},
    // Command1 7, 172, 63 x 63: x 8..69, y 173..234
    {{7, 200}, ""},
    {{8, 200}, "Command1"},
    {{69, 234}, "Command1"},
    {{70, 200}, ""},
    {{40, 172}, ""},
    {{40, 173}, "Command1"},
    {{40, 235}, ""},
    {{7, 172}, ""},
    {{8, 173}, "Command1"},
    // between Command1 and Command2, x 70..77: both dark
    {{73, 200}, ""},
    {{77, 200}, ""},
    // Command2 77, 172, 63 x 63: x 78..139, y 173..234
    {{78, 200}, "Command2"},
    {{139, 234}, "Command2"},
    {{140, 200}, ""},
    {{100, 235}, ""},
    // Command3 93, 354, 36 x 36: x 94..128, y 355..389
    {{93, 354}, ""},
    {{94, 355}, "Command3"},
    {{128, 389}, "Command3"},
    {{129, 370}, ""},
    {{110, 390}, ""},
    // Command4 18, 354, 36 x 36: x 19..53, y 355..389
    {{18, 370}, ""},
    {{19, 355}, "Command4"},
    {{53, 389}, "Command4"},
    {{54, 370}, ""},
    {{36, 354}, ""},
    // cmdFormatDlg 9, 429, 126 x 48: x 10..134, y 430..476
    {{9, 450}, ""},
    {{10, 430}, "cmdFormatDlg"},
    {{134, 476}, "cmdFormatDlg"},
    {{135, 450}, ""},
    {{70, 477}, ""},
    // cmdSourceDlg 9, 489, 126 x 48: x 10..134, y 490..536
    {{70, 489}, ""},
    {{10, 490}, "cmdSourceDlg"},
    {{134, 536}, "cmdSourceDlg"},
    {{70, 537}, ""},
    {{135, 500}, ""},
    // elsewhere on the face: a caption, the about caption, the dark field
    {{30, 270}, ""},
    {{75, 560}, ""},
    {{400, 300}, ""},
};

std::string describe(QPoint at)
{
    return "(" + std::to_string(at.x()) + ", " + std::to_string(at.y()) + ")";
}

TEST(HoverButtons, LightExactlyInsideTheirStrictEdgesInTheQtWindow)
{
    WindowTestRig rig;
    rig.control.setCapabilities(FakeCapabilities{false, false, false, false});  // disabled ones light too
    rig.open();
    for (const PointerCase& row : kPointerTable) {
        rig.movePointerTo(kNeutral);
        ASSERT_TRUE(rig.litButtons().empty());
        rig.movePointerTo(row.at);
        const std::vector<std::string> expected =
            *row.lit == '\0' ? std::vector<std::string>{} : std::vector<std::string>{row.lit};
        EXPECT_EQ(rig.litButtons(), expected) << "pointer at " << describe(row.at);
    }
}

TEST(HoverButtons, MovingFromOneButtonToTheNextPutsTheFirstOut)
{
    WindowTestRig rig;
    rig.open();
    rig.movePointerTo({40, 200});
    EXPECT_EQ(rig.litButtons(), std::vector<std::string>{"Command1"});
    // The lit button takes the pointer's moves over its own area; the window's surface beyond it
    // puts it out, and the next button lights on its first move inside.
    rig.movePointerTo({74, 200});
    EXPECT_TRUE(rig.litButtons().empty());
    rig.movePointerTo({80, 200});
    EXPECT_EQ(rig.litButtons(), std::vector<std::string>{"Command2"});
}

TEST(HoverButtons, ButtonsAndModifiersHeldChangeNothing)
{
    WindowTestRig rig;
    frmCapTest& window = rig.open();
    const std::pair<Qt::MouseButtons, Qt::KeyboardModifiers> held[] = {
        {Qt::LeftButton, Qt::NoModifier},
        {Qt::RightButton, Qt::ShiftModifier},
        {Qt::NoButton, Qt::ControlModifier | Qt::AltModifier}};
    for (const auto& [buttons, modifiers] : held) {
        for (const QPoint at : {QPoint(8, 200), QPoint(7, 200), QPoint(94, 355), QPoint(93, 354)}) {
            rig.movePointerTo(kNeutral);
            QMouseEvent move(QEvent::MouseMove, QPointF(at), window.mapToGlobal(QPointF(at)), Qt::NoButton,
                             buttons, modifiers);
            QCoreApplication::sendEvent(&window, &move);
            const bool inside = at == QPoint(8, 200) || at == QPoint(94, 355);
            EXPECT_EQ(rig.litButtons().size(), inside ? 1u : 0u) << describe(at);
        }
    }
}

TEST(HoverButtons, ALitButtonClicksAndADarkPlaceDoesNothing)
{
    WindowTestRig rig;
    frmCapTest& window = rig.open();
    // A click where Start is painted but not lit goes to the window's surface: nothing happens.
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, Qt::NoModifier, QPoint(7, 200));
    rig.processEvents();
    EXPECT_TRUE(rig.control.savedFramePaths().empty());
    EXPECT_EQ(rig.label("Label2")->text(), "Timer Stopped");

    // Lit Start saves frame 1 and the face reads 2 /250, Working...
    rig.movePointerTo({40, 200});
    rig.clickAt({40, 200});
    ASSERT_EQ(rig.control.savedFramePaths().size(), 1u);
    EXPECT_EQ(rig.control.savedFramePaths()[0], (rig.folder.path() / "Images/TimeLapse_001.BMP").string());
    EXPECT_EQ(rig.label("Label1")->text(), "2");
    EXPECT_EQ(rig.label("Label2")->text(), "Working...");
    EXPECT_TRUE(window.engine().timer(1).isEnabled());

    // Increase, then Decrease twice.
    rig.movePointerTo({110, 370});
    rig.clickAt({110, 370});
    EXPECT_EQ(rig.label("Label4")->text(), "10");
    rig.movePointerTo({36, 370});
    rig.clickAt({36, 370});
    rig.clickAt({36, 370});
    EXPECT_EQ(rig.label("Label4")->text(), "5");
    EXPECT_EQ(rig.label("Label5")->text(), " Secs");

    // Stop starts the companion from the program folder.
    rig.movePointerTo({110, 200});
    rig.clickAt({110, 200});
    EXPECT_EQ(rig.label("Label2")->text(), "Timer Stopped");
    ASSERT_EQ(rig.shell.requests().size(), 1u);
    EXPECT_EQ(rig.shell.requests()[0].file, (rig.folder.path() / "Reelkiln").string());

    // Save a single image opens the save dialog (cancelled here: nothing is saved).
    rig.movePointerTo({70, 140});
    rig.clickAt({70, 140});
    EXPECT_EQ(rig.saveDialogs.shown, 1);
    EXPECT_EQ(rig.control.savedFramePaths().size(), 1u);
}

struct PointerPath {
    const char* what;
    QPoint onButton;  // where the pointer lights a button first
    QPoint then;      // where it goes straight from there
};

// Straight from a lit face to a place that is not the window's bare surface, as a quick hand does.
const PointerPath kPathsOffAButton[] = {
    {"Stop onto the live picture", {110, 200}, {300, 300}},
    {"Increase onto the live picture", {120, 370}, {160, 370}},
    {"Source onto the credits hotspot", {70, 520}, {75, 583}},
    {"Format onto the credits hotspot", {20, 470}, {20, 580}},
    {"Start off the window's left side", {10, 200}, {-20, 200}},
    {"Save single image off the window's top", {70, 120}, {70, -30}},
    {"Source off the window's bottom", {70, 530}, {70, 640}},
};

TEST(HoverButtons, ALitFaceGoesDarkWhenThePointerGoesStraightOntoAControlOrOffTheWindow)
{
    WindowTestRig rig;
    rig.open();
    for (const PointerPath& path : kPathsOffAButton) {
        rig.warpPointerTo(kNeutral);
        rig.warpPointerTo(path.onButton);
        ASSERT_EQ(rig.litButtons().size(), 1u) << path.what;
        rig.warpPointerTo(path.then);
        EXPECT_TRUE(rig.litButtons().empty()) << path.what;
    }
}

TEST(HoverButtons, ALitFaceStaysLitOnItsOwnButtonOnItsEdgeLineToo)
{
    WindowTestRig rig;
    rig.open();
    rig.warpPointerTo({9, 200});
    ASSERT_EQ(rig.litButtons(), std::vector<std::string>{"Command1"});
    // The lit button takes the move onto its left edge line, where the surface would not light it.
    rig.warpPointerTo({7, 200});
    EXPECT_EQ(rig.litButtons(), std::vector<std::string>{"Command1"});
    rig.warpPointerTo({6, 200});
    EXPECT_TRUE(rig.litButtons().empty());
}

// The source dialog as a modal window of the program's: while it is open the pointer goes to
// `during` (a client position), then the dialog closes.
void openADialogWhileThePointerGoesTo(WindowTestRig& rig, QPoint during)
{
    rig.control.setCallHook("ShowSourceDialog", [&rig, during](const std::string&) {
        QDialog dialog(&rig.window());
        dialog.setWindowModality(Qt::ApplicationModal);
        dialog.setGeometry(QRect(rig.window().mapToGlobal(QPoint(300, 200)), QSize(200, 100)));
        dialog.show();
        WindowTestRig::processEvents();
        rig.warpPointerTo(during);
        dialog.hide();
        WindowTestRig::processEvents();
    });
}

TEST(HoverButtons, AfterADialogTheFaceIsLitOnlyIfThePointerIsOnItsButton)
{
    const struct {
        const char* what;
        QPoint during;
        std::vector<std::string> lit;
    } cases[] = {
        {"went to the live picture", {400, 300}, {}},      {"went off the window", {400, 700}, {}},
        {"went to the bare surface", {400, 50}, {}},       {"went to Start", {40, 200}, {"Command1"}},
        {"stayed on Source", {70, 500}, {"cmdSourceDlg"}},
    };
    for (const auto& row : cases) {
        WindowTestRig rig;
        rig.control.setCapabilities(FakeCapabilities{true, true, false, false});
        rig.open();
        openADialogWhileThePointerGoesTo(rig, row.during);
        rig.warpPointerTo({70, 500});
        ASSERT_EQ(rig.litButtons(), std::vector<std::string>{"cmdSourceDlg"});
        rig.clickAt({70, 500});
        ASSERT_EQ(rig.control.callsOf("ShowSourceDialog").size(), 1u) << row.what;
        EXPECT_EQ(rig.litButtons(), row.lit) << row.what;
    }
}

TEST(HoverButtons, ADisabledDialogButtonLightsButIgnoresTheClick)
{
    for (const bool offered : {false, true}) {
        WindowTestRig rig;
        rig.control.setCapabilities(FakeCapabilities{offered, offered, false, false});
        rig.open();
        rig.movePointerTo({70, 500});
        EXPECT_EQ(rig.litButtons(), std::vector<std::string>{"cmdSourceDlg"});
        rig.clickAt({70, 500});
        EXPECT_EQ(rig.control.callsOf("ShowSourceDialog").size(), offered ? 1u : 0u);
    }
}

}  // namespace
}  // namespace quintarn::testing
