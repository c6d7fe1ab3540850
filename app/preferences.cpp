// Settings at start-up, and the angle mode with its icon. Each setting is
// written by whoever changes it; only loadPrefs reads the store.
#include <algorithm>
#include <cstdint>
#include <limits>

#include "app/Tallywick.h"
#include "app/autostart.h"
#include "app/state.h"
#include "engine/evaluator.h"

namespace {

// The bounds the plot starts with while the store holds none of its own.
constexpr float kDefaultXMin = -12;
constexpr float kDefaultXMax = 12;
constexpr float kDefaultYMin = -9;
constexpr float kDefaultYMax = 9;

// An integer setting as the program's 32-bit flags hold it. A stored value
// beyond their range saturates, so that it stays out of range instead of
// wrapping round to a meaningful small value.
std::int32_t integerSetting(const platform::UserDefaults& store, const char* key) {
    using limits = std::numeric_limits<std::int32_t>;
    const long value = store.integerForKey(key);
    return static_cast<std::int32_t>(std::clamp<long>(value, limits::min(), limits::max()));
}

} // namespace

void Tallywick::loadPrefs() {
    shell::hotKey = integerSetting(*userDefaults, "hotKey");
    engine::trigMode = integerSetting(*userDefaults, "trigMode");
    shell::left = integerSetting(*userDefaults, "left");
    shell::collapsed = 0; // the item comes up expanded on every start

    float bounds[4] = {userDefaults->floatForKey("xMin"), userDefaults->floatForKey("xMax"),
                       userDefaults->floatForKey("yMin"), userDefaults->floatForKey("yMax")};
    // The defaults stand in only for the group as a whole: a single stored
    // non-zero bound means the user set all four.
    if (std::all_of(std::begin(bounds), std::end(bounds), [](float b) { return b == 0; })) {
        bounds[0] = kDefaultXMin;
        bounds[1] = kDefaultXMax;
        bounds[2] = kDefaultYMin;
        bounds[3] = kDefaultYMax;
    }
    // Each check box's key holds the state that is not the default, so an
    // empty store means the defaults.
    restoreSessionBox->setState(userDefaults->integerForKey("sessionRestoreOff") == 0);
    trayIconBox->setState(userDefaults->integerForKey("trayIconOff") == 0);
    loginStartBox->setState(userDefaults->integerForKey("startAtLogin") != 0);

    xMin->setDoubleValue(bounds[0]);
    xMax->setDoubleValue(bounds[1]);
    yMin->setDoubleValue(bounds[2]);
    yMax->setDoubleValue(bounds[3]);

    // Stores the bounds, defaults included, from the first start on.
    alteredBounds(this);
}

void Tallywick::setRestoreSession(void*) {
    userDefaults->setInteger(restoreSessionBox->state() ? 0 : 1, "sessionRestoreOff");
}

void Tallywick::setTrayIcon(void*) {
    const bool shown = trayIconBox->state();
    userDefaults->setInteger(shown ? 0 : 1, "trayIconOff");
    platform::showTrayIcon(shown);
}

void Tallywick::setStartAtLogin(void*) {
    const bool enabled = loginStartBox->state();
    userDefaults->setInteger(enabled ? 1 : 0, "startAtLogin");
    // The setting stays as chosen: the user sees the reason in the log and
    // can choose again.
    const std::string error = autostart::setEnabled(enabled);
    if (!error.empty()) platform::log("Start at login: " + error + "\n");
}

void Tallywick::toggleTrig() {
    engine::trigMode = engine::trigMode == 0 ? 1 : 0;
    userDefaults->setInteger(engine::trigMode, "trigMode");
    displayTrig();
}

void Tallywick::displayTrig() {
    trigIcon->setImage(platform::imageNamed(engine::trigMode != 0 ? "deg.png" : "rad.png"));
}
