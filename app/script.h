// The script runner behind `tallywick --script FILE`: the whole program on
// the headless backend, driven line by line as a user would drive it, with
// everything it prints on standard output in order.
//
// The program starts exactly as on the desktop (loadInterface, awakeFromNib,
// the event sink) before the first line is read. One command per line:
//
//   type TEXT          one key press without modifiers per character of TEXT
//                      (everything after the single space; UTF-8)
//   copy TEXT          another program puts TEXT on the clipboard (UTF-8; \n
//                      for a line end); paste it with cmd v
//   key NAME           one key press: Return, Enter, Delete, Clear, Pi, Sqrt,
//                      Backquote, Up, Down, or a decimal character code (0 to 65535)
//   cmd C              C pressed with the command modifier (C one character)
//   cmd-repeat C       the same, as an automatic repetition
//   tick [N]           N ticks of the display timer (default 1)
//   hotkey             a press of the registered hot key (none: nothing happens)
//   click              a left click on the status item
//   activate           the desktop makes the program active
//   deactivate         the desktop gives the focus to another program
//   select OUTLET ENTRY  selects an entry of unitPopUp, unitFrom, unitTo or
//                      hotKeyPopUp by index or by title, without its action
//   toggle BOX         a click on restoreSessionBox, trayIconBox or
//                      loginStartBox: it flips and sends its action
//   set FIELD VALUE    sets the text of xMin, xMax, yMin or yMax
//   action NAME        sends convert:, changeUnitType:, setHotKey:,
//                      setRestoreSession:, clearSession:, setTrayIcon:,
//                      setStartAtLogin:, moveLeft:, moveRight:,
//                      toggleBoundsWindow: or alteredBounds: with the
//                      controller as sender
//   menu TITLE         chooses the status item's menu entry of that title
//
// and the reports, on standard output:
//
//   show       stack1 "TEXT" r,g,b,a
//              stack2 "TEXT" r,g,b,a x=OFFSET
//   stack      np=N, then every value bottom first ("%.17g")
//   tape       --- tape, the tape's text, --- end
//   clipboard  clipboard "TEXT"  or  clipboard none
//   defaults   one KEY=TYPE:VALUE line per stored key, sorted by key
//   status     status length=L view=V priority=P windows=W1,W2 (front first)
//   graph      graph steps=S xMin=.. xMax=.. yMin=.. yMax=.. samples=S0,S60,S120
//              strokes=N (samples and bounds "%.17g"; strokes of the last drawing)
//   beeps      beeps N
//   keys       --- keys, the Keyboard Shortcuts window's text, --- end
//   about      --- about, the About window's text, --- end
//
// Lines starting with '#' and empty lines are skipped. Texts are quoted with
// control characters, '"' and '\' escaped. Log messages go to standard error
// as they are logged, in order with standard output.
//
// Exit status: 0 at the end of the script, and as soon as the program ends
// itself (quit, command-q; later lines are not read). 2 for a malformed line
// (one line on standard error naming its number), an unreadable script or
// defaults file. 1 when the defaults file or standard output cannot be
// written.
#pragma once

#include <istream>
#include <string>

namespace script {

// Runs the script read from input. defaultsPath: the file that holds the
// defaults store (read at start, rewritten on every change); empty for a
// store that starts empty and lives in memory. The program's state is
// process-wide: run once per process.
int run(std::istream& input, const std::string& defaultsPath);

// run() on the file at path, or on standard input for "-".
int runFile(const std::string& path, const std::string& defaultsPath);

} // namespace script
