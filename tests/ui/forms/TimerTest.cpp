#include "ui/forms/Timer.h"

#include <gtest/gtest.h>

#include <vector>

#include "FormsTestSupport.h"
#include "ui/console/HeadlessBackend.h"
#include "ui/forms/Application.h"
#include "ui/forms/CommandButton.h"
#include "ui/forms/MessageBox.h"
#include "ui/forms/Window.h"

namespace ui::testing {
namespace {

class ClockWindow : public Window {
public:
    ClockWindow(Application& app, int intervalMs)
        : Window(app, "frmClock", {0, 0, 25, 80}, Border::none, ""),
          Cmdask(*this, "Cmdask", {5, 5, 2, 10}, "Ask"),
          Timer1(*this, "Timer1", intervalMs) {
        designDone();
        Timer1.onTimer = [this] { ++ticks; };
        Cmdask.Click = [this] {
            answer = MsgBox(this->app(), "Go on?", MsgBoxButtons::yesNo, "MORAK");
        };
    }
    CommandButton Cmdask;
    Timer Timer1;
    int ticks = 0;
    MsgBoxResult answer = MsgBoxResult::ok;
};

TEST(TimerInterval, BecomesWholeTicksOfTheClockAtLeastOne) {
    struct Case {
        int ms;
        std::int64_t ticks;
    };
    const std::vector<Case> cases = {{0, 1},   {10, 1},    {54, 1},      {55, 1},
                                     {110, 2}, {1000, 18}, {60000, 1092}};
    HeadlessBackend term;
    Application app(term);
    for (const Case& c : cases) {
        ClockWindow w(app, c.ms);
        EXPECT_EQ(w.Timer1.intervalTicks(), c.ticks) << c.ms << " ms";
    }
    EXPECT_EQ(ticksToMs(1), 55);  // one tick is about 55 ms
}

class TimerTest : public ::testing::Test {
protected:
    HeadlessBackend term;
    Application app{term};
    ClockWindow w{app, 10};
};

TEST_F(TimerTest, FiresEveryTickAsTimePasses) {
    w.show();
    term.advance(54);
    runScript(app, term);
    EXPECT_EQ(w.ticks, 0);
    term.advance(1);
    runScript(app, term);
    EXPECT_EQ(w.ticks, 1);
    term.advance(1000 - 55);
    runScript(app, term);
    EXPECT_EQ(w.ticks, 18);
}

TEST_F(TimerTest, ALongIntervalWaitsItsTicks) {
    ClockWindow slow(app, 1000);
    slow.show();
    term.advance(980);
    runScript(app, term);
    EXPECT_EQ(slow.ticks, 0);
    term.advance(20);
    runScript(app, term);
    EXPECT_EQ(slow.ticks, 1);
}

TEST_F(TimerTest, RunsFromLoadWhileHiddenAndStopsAtUnload) {
    w.load();
    term.advance(200);
    runScript(app, term);
    EXPECT_EQ(w.ticks, 3);
    w.unload();
    term.advance(500);
    runScript(app, term);
    EXPECT_EQ(w.ticks, 3);
    w.load();  // at 700 ms: it fires at the next tick of the clock, at 715 ms
    term.advance(14);
    runScript(app, term);
    EXPECT_EQ(w.ticks, 3);
    term.advance(1);
    runScript(app, term);
    EXPECT_EQ(w.ticks, 4);
}

TEST_F(TimerTest, ADisabledTimerRestartsFromTheMomentItIsEnabled) {
    w.load();
    w.Timer1.setEnabled(false);
    term.advance(500);
    runScript(app, term);
    EXPECT_EQ(w.ticks, 0);
    w.Timer1.setEnabled(true);
    term.advance(40);  // enabled within tick 9, it fires at tick 10, at 550 ms
    runScript(app, term);
    EXPECT_EQ(w.ticks, 0);
    term.advance(15);
    runScript(app, term);
    EXPECT_EQ(w.ticks, 1);
}

TEST_F(TimerTest, UnloadingPutsTheDesignIntervalAndEnabledBack) {
    w.load();
    w.Timer1.setEnabled(false);
    w.Timer1.setInterval(1000);
    w.unload();
    EXPECT_TRUE(w.Timer1.enabled());
    EXPECT_EQ(w.Timer1.intervalTicks(), 1);
    w.load();
    term.advance(55);
    runScript(app, term);
    EXPECT_EQ(w.ticks, 1);

    Window plain(app, "frmPlain", {0, 0, 25, 80}, Border::none, "");
    Timer off(plain, "Timer2", 100, false);  // designed disabled
    plain.designDone();
    plain.load();
    off.setEnabled(true);
    plain.unload();
    EXPECT_FALSE(off.enabled());
}

TEST_F(TimerTest, NoTimerFiresWhileAMessageBoxWaits) {
    w.show();
    int ticksInBox = -1;
    int boxRow = -1;
    term.key(Key::enter)  // Cmdask opens the box
        .advance(1000)
        .then([&] {
            ticksInBox = w.ticks;
            boxRow = rowHolding(term, " MORAK ");
        })
        .key(Key::character('n'));
    runScript(app, term);
    EXPECT_EQ(ticksInBox, 0);
    EXPECT_GE(boxRow, 0);  // the box was up
    EXPECT_EQ(w.answer, MsgBoxResult::no);
    EXPECT_EQ(w.ticks, 1);  // the missed ticks come as one, not as a burst
}

TEST_F(TimerTest, KeepsTicksOverALongRun) {
    w.show();
    term.advance(40'000);
    int steps = 0;
    while (!term.scriptDone() && steps < 5'000) {
        app.step(-1);
        ++steps;
    }
    EXPECT_TRUE(term.scriptDone());
    EXPECT_EQ(w.ticks, msToTicks(40'000));  // 728
}

// A timer that keeps the clock wakes a waiting program once a second, at the change of the wall
// clock's second: its first tick on time, the rest a second apart while nothing else happens;
// an event lets it tick at its own interval again. A plain timer is not held back.
TEST_F(TimerTest, ATimerThatKeepsTheClockWaitsForTheNextSecond) {
    w.Timer1.setKeepsTheClock(true);
    w.show();
    term.advance(10'000);
    int wakes = 0;
    std::vector<std::int64_t> fired;
    w.Timer1.onTimer = [&] { fired.push_back(term.nowMs()); };
    while (!term.scriptDone()) {
        app.step(-1);
        ++wakes;
    }
    EXPECT_LE(wakes, 12);
    ASSERT_EQ(fired.size(), 11u);
    EXPECT_EQ(fired.front(), 55);  // the first tick at its interval
    for (std::size_t i = 1; i < fired.size(); ++i) {
        EXPECT_EQ(fired[i], static_cast<std::int64_t>(i) * 1000) << i;  // on the second
    }
    EXPECT_EQ(app.msToNextTimer(), 1000);
    // A key before the next second: the timer, due at its interval, runs right after it.
    term.advance(300).key(Key::character('x'));
    runScript(app, term);
    EXPECT_EQ(fired.back(), 10'300);

    ClockWindow plain(app, 10);
    plain.show();
    EXPECT_LE(app.msToNextTimer(), 55);
}

// A clock without seconds waits for the next minute, a hidden one wakes nobody; a timer due now
// fires at the program's next turn, however soon after its last tick.
TEST_F(TimerTest, AClockWakesWhenWhatItShowsChanges) {
    w.Timer1.setKeepsTheClock(true);
    w.show();
    term.advance(100);
    runScript(app, term);
    ASSERT_EQ(w.ticks, 1);
    const int second = term.localTime().tm_sec;
    EXPECT_EQ(app.msToNextTimer(), 1000 - 100);
    w.Timer1.setShowsSeconds(false);
    EXPECT_EQ(app.msToNextTimer(), 1000 - 100 + (59 - second) * 1000);
    w.hide();
    EXPECT_EQ(app.msToNextTimer(), -1);
    w.show();
    w.Timer1.setDueNow();
    app.doEvents();
    EXPECT_EQ(w.ticks, 2);
}

}  // namespace
}  // namespace ui::testing
