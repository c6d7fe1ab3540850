// The unit window: filling the lists from the unit tables and converting the
// top of the stack, on the headless backend.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/state.h"
#include "controller_fixture.h"

namespace {

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

// Collects the title of every item in index order, so a test can compare a whole list's contents
// in one check; a list with no items gives an empty vector.
std::vector<std::string> items(const platform::PopUpButton& list) {
    std::vector<std::string> titles;
    for (int i = 0; i < list.numberOfItems(); ++i) titles.push_back(list.itemTitleAtIndex(i));
    return titles;
}

// After SetUp the category list holds the three categories with Force selected, and both unit
// lists hold Force's units with the first selected, as StartUpFillsTheListsInTableOrder shows.
class UnitConversionTest : public ControllerTest {
  protected:
    void SetUp() override {
        // The base SetUp runs first so the controller and backend exist before setUnits touches
        // the lists; the capture swallows the names setUnits prints, so later captures in
        // convert() see only what Convert prints.
        ControllerTest::SetUp();
        CaptureStdout();
        controller.setUnits();
        GetCapturedStdout();
    }

    // Chooses the category (with its action, as the user does) and the two units.
    void select(const std::string& category, const std::string& from, const std::string& to) {
        // The category is chosen first because choosing it refills both unit lists and selects
        // their first unit, which would undo units chosen before it; a failed ASSERT here returns
        // from select only, though the failure is still recorded.
        ASSERT_TRUE(backend.chooseItemWithTitle("unitPopUp", category));
        ASSERT_TRUE(backend.chooseItemWithTitle("unitFrom", from));
        ASSERT_TRUE(backend.chooseItemWithTitle("unitTo", to));
    }

    // Presses Convert; answers what it printed.
    std::string convert() {
        // For Distance km to m the answer is "km -> m\n1000.000000 1.000000\n": the header, then
        // the from and to factors.
        CaptureStdout();
        backend.trigger("convertButton");
        return GetCapturedStdout();
    }
};

// On the base fixture the lists start unfilled; stdout gets the category names in table walk order
// and then the first category's units, while the log gets only the selected category.
TEST_F(ControllerTest, StartUpFillsTheListsInTableOrder) {
    CaptureStdout();
    controller.setUnits();
    EXPECT_EQ(GetCapturedStdout(), "Force\nDistance\nTemperature\nN\ndyne\n");
    EXPECT_EQ(backend.logLines(), std::vector<std::string>{"Force\n"});

    EXPECT_EQ(items(*controller.unitPopUp),
              (std::vector<std::string>{"Force", "Distance", "Temperature"}));
    EXPECT_EQ(controller.unitPopUp->titleOfSelectedItem(), "Force");
    for (const platform::PopUpButton* list : {controller.unitFrom, controller.unitTo}) {
        EXPECT_EQ(items(*list), (std::vector<std::string>{"N", "dyne"}));
        EXPECT_EQ(list->indexOfSelectedItem(), 0);
    }
}

// A second fill replaces the entries rather than appending, so the counts stay 3 categories and 2
// Force units.
TEST_F(ControllerTest, FillingTwiceDoesNotDuplicateEntries) {
    CaptureStdout();
    controller.setUnits();
    controller.setUnits();
    GetCapturedStdout();
    EXPECT_EQ(controller.unitPopUp->numberOfItems(), 3);
    EXPECT_EQ(controller.unitFrom->numberOfItems(), 2);
    EXPECT_EQ(controller.unitTo->numberOfItems(), 2);
}

TEST_F(UnitConversionTest, ChangingCategoryRefillsBothListsAndSelectsTheFirstUnit) {
    struct Case {
        std::string category;
        std::vector<std::string> units;
    };
    // The cases end on Force, so the last change refills from Temperature back to the category
    // SetUp chose.
    const Case cases[] = {
        {"Distance", {"cm", "m", "km"}},
        {"Temperature", {"Fahrenheit", "Celsius"}}, // the table's bucket order
        {"Force", {"N", "dyne"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.category);
        // A unit other than the first is selected before the change.
        controller.unitFrom->selectItemAtIndex(1);
        // Because index 1 is selected in both lists beforehand, the check that the first unit is
        // selected after the change can fail if the refill keeps the old selection.
        controller.unitTo->selectItemAtIndex(1);
        // Remembering the log size lets the test require exactly one new log line per category
        // change.
        const std::size_t logged = backend.logLines().size();

        CaptureStdout();
        ASSERT_TRUE(backend.chooseItemWithTitle("unitPopUp", c.category));
        std::string printed;
        // The expected output is each unit on its own line in list order, e.g. "cm\nm\nkm\n" for
        // Distance.
        for (const std::string& unit : c.units) printed += unit + "\n";
        EXPECT_EQ(GetCapturedStdout(), printed);
        ASSERT_EQ(backend.logLines().size(), logged + 1);
        EXPECT_EQ(backend.logLines().back(), c.category + "\n");

        for (const platform::PopUpButton* list : {controller.unitFrom, controller.unitTo}) {
            EXPECT_EQ(items(*list), c.units);
            EXPECT_EQ(list->titleOfSelectedItem(), c.units.front());
        }
    }
}

// Choosing a category only refills the lists: the stack keeps its one value and the display line
// is unchanged.
TEST_F(UnitConversionTest, ChangingCategoryConvertsNothing) {
    setStack({42});
    const std::string shown = line1();
    ASSERT_TRUE(backend.chooseItemWithTitle("unitPopUp", "Distance"));
    EXPECT_EQ(stack(), std::vector<double>{42});
    EXPECT_EQ(line1(), shown);
}

TEST_F(UnitConversionTest, ConvertsTheTopOfTheStackInPlace) {
    struct Case {
        std::string category, from, to;
        double value;
        double expected;
        std::string printed;
    };
    // Distance and Force values become value * from factor / to factor, e.g. 250 cm is 250 * 0.01
    // / 1 = 2.5 m and 2500 m is 2500 * 1 / 1000 = 2.5 km; those rows print both factors, while
    // Temperature rows print only the header and use 100 C = 212 F, with -40 the same on both
    // scales.
    const Case cases[] = {
        {"Distance", "km", "m", 1, 1000, "km -> m\n1000.000000 1.000000\n"},
        {"Distance", "cm", "m", 250, 2.5, "cm -> m\n0.010000 1.000000\n"},
        {"Distance", "m", "km", 2500, 2.5, "m -> km\n1.000000 1000.000000\n"},
        {"Distance", "m", "m", 0.1, 0.1, "m -> m\n1.000000 1.000000\n"},
        // 7 * 0.01 rounds, and dividing by 0.01 does not undo it.
        {"Distance", "cm", "cm", 7, 7.000000000000001, "cm -> cm\n0.010000 0.010000\n"},
        {"Force", "N", "N", 3, 3, "N -> N\n1.000000 1.000000\n"},
        {"Temperature", "Celsius", "Fahrenheit", 100, 212, "Celsius -> Fahrenheit\n"},
        {"Temperature", "Fahrenheit", "Celsius", 212, 100, "Fahrenheit -> Celsius\n"},
        {"Temperature", "Celsius", "Fahrenheit", -40, -40, "Celsius -> Fahrenheit\n"},
        {"Temperature", "Fahrenheit", "Celsius", -40, -40, "Fahrenheit -> Celsius\n"},
        {"Temperature", "Celsius", "Celsius", 36.6, 36.6, "Celsius -> Celsius\n"},
        {"Temperature", "Fahrenheit", "Fahrenheit", 98.6, 98.6, "Fahrenheit -> Fahrenheit\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from + " -> " + c.to);
        select(c.category, c.from, c.to);
        // The -3 below the converted value shows that only the top entry is replaced.
        setStack({-3, c.value});
        EXPECT_EQ(convert(), c.printed);
        // Only the top changes; the value below and the count stay.
        EXPECT_EQ(stack(), (std::vector<double>{-3, c.expected}));
    }
}

// The display shows the result as "1000", not in the factor line's %f form, with no beep and
// nothing written to the tape.
TEST_F(UnitConversionTest, ShowsTheConvertedValue) {
    select("Distance", "km", "m");
    setStack({1});
    convert();
    EXPECT_EQ(line1(), "1000");
    EXPECT_EQ(backend.beepCount(), 0);
    EXPECT_TRUE(tape().empty());
}

TEST_F(UnitConversionTest, PushesThePendingEntryFirst) {
    // With calc::mode set to 1 and "250" typed, insert is 1 while the entry is still pending.
    calc::mode = 1;
    select("Distance", "cm", "m");
    setStack({9});
    for (char c : std::string("250")) controller.enterChar(c);
    ASSERT_EQ(calc::insert, 1);

    // Convert first pushes the pending 250 above the 9, then converts it from cm to m (250 * 0.01
    // = 2.5) and leaves insert at 0.
    convert();
    EXPECT_EQ(stack(), (std::vector<double>{9, 2.5}));
    EXPECT_EQ(calc::insert, 0);
}

// With np at -1 nothing is converted and nothing, not even the header, is printed; the display
// shows "*Underflow*" in red (1, 0, 0, 1) and the backend beeps once.
TEST_F(UnitConversionTest, EmptyStackReportsUnderflowAndPrintsNothing) {
    select("Distance", "km", "m");
    setStack({});
    EXPECT_EQ(convert(), "");
    EXPECT_EQ(engine::np, -1);
    EXPECT_EQ(line1(), "*Underflow*");
    EXPECT_EQ(color1(), platform::colorWithCalibratedRed(1, 0, 0, 1));
    EXPECT_EQ(backend.beepCount(), 1);
}

TEST_F(UnitConversionTest, EmptyUnitListsLeaveTheValueAlone) {
    // Lists without entries (which the window never shows) name no unit.
    select("Distance", "km", "m");
    // With both lists emptied after selection, the header prints with no unit names, and the value
    // 5 stays on the stack and on the display.
    controller.unitFrom->removeAllItems();
    controller.unitTo->removeAllItems();
    setStack({5});
    EXPECT_EQ(convert(), " -> \n");
    EXPECT_EQ(stack(), std::vector<double>{5});
    EXPECT_EQ(line1(), "5");
}

} // namespace
