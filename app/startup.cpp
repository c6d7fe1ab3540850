// Start-up: brings every part of the controller into its working state, in a
// fixed order, once the interface is loaded and connected.
#include "app/Tallywick.h"
#include "app/state.h"
#include "engine/builtins.h"
#include "graph/graph_data.h"

namespace {

constexpr double kDisplayInterval = 0.5; // seconds between two ticks of decrement

} // namespace

void Tallywick::awakeFromNib() {
    outRef = nullptr;
    fullLength = static_cast<float>(calcView->frame().width);
    graphing::graphEQ[0] = '\0';
    userDefaults = &platform::standardUserDefaults();
    // Preferences come before the tables: loadPrefs samples nothing yet,
    // because graphEQ is empty.
    loadPrefs();
    loadVars();
    restoreSession();
    calcView->display();
    createStatusBar();
    platform::showTrayIcon(trayIconBox->state());
    hotKeyPopUp->selectItemAtIndex(shell::hotKey);
    installHotKey();
    displayTrig();
    displayMode();
    displayTimer = platform::scheduledTimer(kDisplayInterval, [this] { decrement(); });
    // decrement runs once before the first event.
    displayTimer->fire();
}

void Tallywick::loadVars() {
    engine::init(&engine::varTable, &engine::funcTable, &engine::unitTable);
    setUnits();
}
