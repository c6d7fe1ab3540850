// Script mode, run as a real process: the command language, its reports,
// its errors and exit statuses, and the order of standard output and
// standard error.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace {

// What start-up prints on standard output before any script line runs; the unit window's "Force"
// line goes to standard error instead.
const std::string kStartUp = "Force\nDistance\nTemperature\nN\ndyne\n"
                             "Installing hotKey 0\nHotKey created with OSStatus: 0\n";

// status stays -1 when the process did not end through exit, as runWith sets it.
struct Outcome {
    std::string out;
    std::string err;
    int status = -1;
};

// Each test gets its own paths, built from the suite and test names, while one name inside a test
// always gives the same path, so a later write or run reuses the earlier file.
std::string scratch(const std::string& name) {
    const auto* test = testing::UnitTest::GetInstance()->current_test_info();
    return testing::TempDir() + "tallywick_" + test->test_suite_name() + "_" + test->name() + "_" +
           name;
}

// A file that cannot be opened reads as an empty string, which the checks for an empty standard
// output rely on.
std::string readFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void writeFile(const std::string& path, const std::string& text) {
    // Truncates any earlier content; binary mode keeps the text byte for byte.
    std::ofstream(path, std::ios::binary) << text;
}

// Wraps an argument in shell single quotes and turns each ' into '\'' so that it's becomes
// 'it'\''s'; scratch paths can hold spaces, as "no such folder" does.
std::string quote(const std::string& arg) {
    std::string quoted = "'";
    for (char c : arg) quoted += (c == '\'') ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// Runs tallywick with args; merged: standard error into standard output.
Outcome runWith(const std::vector<std::string>& args, const std::string& input = "",
                bool merged = false) {
    // Standard input, output and error go through three files rather than pipes; the input is
    // written first, so an empty one reads as end of file at once.
    const std::string out = scratch("stdout"), err = scratch("stderr"), in = scratch("stdin");
    writeFile(in, input);
    std::string command = TALLYWICK_BINARY;
    for (const std::string& arg : args) command += ' ' + quote(arg);
    // With merged, 2>&1 follows the output redirection, so standard error joins the output file
    // and err is left empty.
    command += " <" + quote(in) + " >" + quote(out) + (merged ? " 2>&1" : " 2>" + quote(err));
    const int status = std::system(command.c_str());
    Outcome outcome;
    outcome.out = readFile(out);
    outcome.err = merged ? "" : readFile(err);
    // std::system returns a wait status; only a normal exit yields its code, and anything else
    // gives -1.
    outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return outcome;
}

// Runs script as a file, with a defaults file when one is named.
Outcome runScript(const std::string& script, const std::string& defaults = "",
                  bool merged = false) {
    const std::string path = scratch("script");
    writeFile(path, script);
    std::vector<std::string> args = {"--script", path};
    // An empty defaults name leaves --defaults off the command line.
    if (!defaults.empty()) args.insert(args.end(), {"--defaults", defaults});
    return runWith(args, "", merged);
}

// What the script printed after start-up.
std::string reports(const Outcome& outcome) {
    // Every report check also checks the start-up text; output shorter than it yields "" instead
    // of letting substr throw.
    EXPECT_EQ(outcome.out.substr(0, kStartUp.size()), kStartUp);
    return outcome.out.size() < kStartUp.size() ? "" : outcome.out.substr(kStartUp.size());
}

TEST(Script, StandardErrorKeepsItsPlaceAmongStandardOutput) {
    // The category's log line falls between the category names and the units;
    // the click is the first event, and the activation it causes is observed.
    const Outcome merged = runScript("click\n", "", true);
    EXPECT_EQ(merged.status, 0);
    // Standard error's Force lands between Temperature and N in the merged file, and the click's
    // report 1 comes last; kept apart, the error stream holds Force alone.
    EXPECT_EQ(merged.out, "Force\nDistance\nTemperature\nForce\nN\ndyne\n"
                          "Installing hotKey 0\nHotKey created with OSStatus: 0\n1\n");
    const Outcome separate = runScript("click\n");
    EXPECT_EQ(separate.out, kStartUp + "1\n");
    EXPECT_EQ(separate.err, "Force\n");
}

TEST(Script, AMalformedLineStopsTheRunWithItsNumber) {
    struct Case {
        const char* line;
        const char* message;
    };
    // The same message serves an action with no name and a name outside the list.
    constexpr const char* kActionNeeds =
        "action needs convert:, changeUnitType:, setHotKey:, setRestoreSession:, clearSession:, "
        "setTrayIcon:, setStartAtLogin:, moveLeft:, moveRight:, toggleBoundsWindow: or "
        "alteredBounds:";
    // A trailing space already counts as an argument ("show "), command names are case-sensitive
    // ("Show"), and cmd-repeat shares cmd's message.
    const Case cases[] = {
        {"bogus", "unknown command 'bogus'"},
        {"Show", "unknown command 'Show'"},
        {"show ", "show takes no argument"},
        {"tick 1 2", "tick takes a count from 0 to 1000000"},
        {"tick -1", "tick takes a count from 0 to 1000000"},
        {"tick 1000001", "tick takes a count from 0 to 1000000"},
        {"type", "type needs a text"},
        {"key", "key needs a name or a character code"},
        {"key return", "unknown key 'return' (Return, Enter, Delete, Clear, Pi, Sqrt, Backquote, "
                       "Up, Down or a code up to 65535)"},
        {"key 65536", "unknown key '65536' (Return, Enter, Delete, Clear, Pi, Sqrt, Backquote, "
                      "Up, Down or a code up to 65535)"},
        {"key -1", "unknown key '-1' (Return, Enter, Delete, Clear, Pi, Sqrt, Backquote, Up, "
                   "Down or a code up to 65535)"},
        {"cmd", "cmd needs exactly one character"},
        {"cmd ab", "cmd needs exactly one character"},
        {"cmd-repeat ", "cmd needs exactly one character"},
        {"select unitTo", "select needs unitPopUp, unitFrom, unitTo or hotKeyPopUp and an entry"},
        {"select stack1 0", "select needs unitPopUp, unitFrom, unitTo or hotKeyPopUp and an entry"},
        {"select unitTo km", "unitTo has no entry 'km'"},
        {"set xMin", "set needs xMin, xMax, yMin or yMax and a value"},
        {"set zMin 1", "set needs xMin, xMax, yMin or yMax and a value"},
        {"action", kActionNeeds},
        {"action terminate:", kActionNeeds},
        {"toggle", "toggle needs restoreSessionBox, trayIconBox or loginStartBox"},
        {"toggle hotKeyPopUp", "toggle needs restoreSessionBox, trayIconBox or loginStartBox"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // Two lines that are skipped, one that reports, then the bad one.
        const Outcome outcome =
            runScript(std::string("# a comment\n\nbeeps\n") + c.line + "\nshow\n");
        EXPECT_EQ(outcome.status, 2);
        EXPECT_EQ(reports(outcome), "beeps 0\n");
        EXPECT_EQ(outcome.err, std::string("Force\ntallywick: script line 4: ") + c.message + "\n");
    }
}

TEST(Script, CommandsAndReportsInTheirFormats) {
    const Outcome outcome = runScript("type 0/0\n"
                                      "key Return\n"
                                      "type chs(0)\n"
                                      "key Return\n"
                                      "type a\"b\\\n"
                                      "show\n"
                                      "stack\n"
                                      "clipboard\n"
                                      "cmd c\n"
                                      "clipboard\n"
                                      "key 13\n"
                                      "show\n"
                                      "tick 2\n"
                                      "show\n"
                                      "beeps\n"
                                      "status\n"
                                      "cmd-repeat b\n"
                                      "cmd b\n"
                                      "status\n");
    EXPECT_EQ(outcome.status, 0);
    // 0/0 is NaN however the C library spells its sign; "a\"b\" is no
    // expression: the evaluator's complaints, then the line runs into
    // nothing, and the top stays -0.
    const std::string expected = "stack1 \"-0\" 0,0,0.5,1\n"
                                 "stack2 \"a\\\"b\\\\\" 0,0,0,1 x=0\n"
                                 "np=1\n"
                                 "nan\n"
                                 "-0\n"
                                 "clipboard none\n"
                                 "clipboard \"-0\"\n";
    const std::string out = reports(outcome);
    // Only this prefix is pinned; what follows key 13 includes the evaluator's output, so the
    // later reports are found by search.
    EXPECT_EQ(out.substr(0, expected.size()), expected);
    // "a\"b\" evaluates to nothing new; the line was handed over and emptied,
    // and its failure beeped once.
    EXPECT_NE(out.find("stack2 \"\" 0,0,0,1 x=0\n"), std::string::npos);
    EXPECT_NE(out.find("beeps 1\n"), std::string::npos);
    // The two status lines sit together because cmd-repeat b and cmd b print nothing; between them
    // the view switches from calcView to smallView and the length from 160 to 22.
    EXPECT_NE(out.find("status length=160 view=calcView priority=49151 windows=none\n"
                       "status length=22 view=smallView priority=49151 windows=none\n"),
              std::string::npos);
}

TEST(Script, TheRunEndsWhenTheProgramEndsItself) {
    // quit on the command line; what follows is never read.
    Outcome outcome = runScript("type quit\nkey Return\nshow\nbogus\n");
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(reports(outcome), "");
    EXPECT_EQ(outcome.err, "Force\n");
    // command-q, also held: the first press ends the run.
    outcome = runScript("cmd-repeat q\nbeeps\n");
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(reports(outcome), "");
}

TEST(Script, SelectionsTakeAnIndexOrATitleWithoutSendingTheAction) {
    // Selecting Ctrl+1 by its title and then sending setHotKey: installs hot key 3; index -1
    // installs -1, which is reported as undefined with status -50, and the action name also works
    // without its colon.
    const Outcome outcome = runScript("select hotKeyPopUp Ctrl+1\n"
                                      "defaults\n"
                                      "action setHotKey:\n"
                                      "select hotKeyPopUp -1\n"
                                      "action setHotKey\n"
                                      "select unitPopUp 1\n"
                                      "action changeUnitType:\n"
                                      "select unitFrom km\n"
                                      "select unitTo 1\n"
                                      "type 3\n"
                                      "key Return\n"
                                      "action convert:\n"
                                      "stack\n");
    EXPECT_EQ(outcome.status, 0);
    // Start-up stored only the bounds; the selection stored nothing.
    EXPECT_EQ(reports(outcome), "xMax=float:12\nxMin=float:-12\nyMax=float:9\nyMin=float:-9\n"
                                "Installing hotKey 3\nHotKey created with OSStatus: 0\n"
                                "Installing hotKey -1\n!!! Undefined HotKey Type!\n"
                                "HotKey created with OSStatus: -50\n"
                                "cm\nm\nkm\n"
                                "km -> m\n1000.000000 1.000000\n"
                                "np=0\n3000\n");
    // Choosing unit type 1 puts Distance on standard error and the entries cm, m and km on output;
    // km to m, picked by title and by index, turns the 3 on the stack into 3000, the only item
    // (np=0).
    EXPECT_EQ(outcome.err, "Force\nDistance\n");
}

TEST(Script, TheDefaultsFileCarriesSettingsIntoTheNextRun) {
    const std::string defaults = scratch("defaults");
    // Removing the file first makes the first run start with no stored settings, whatever an
    // earlier run of this test left.
    std::remove(defaults.c_str());
    Outcome first = runScript("cmd t\nselect hotKeyPopUp 5\naction setHotKey:\n"
                              "action moveLeft:\nset xMin 0.1\naction alteredBounds:\n",
                              defaults);
    // The stored keys appear in name order: cmd t stored trigMode, moveLeft: stored left, and
    // alteredBounds: stored the new xMin.
    EXPECT_EQ(first.status, 0);
    // No "collapsed": only plain keys write it, and there were none.
    EXPECT_EQ(readFile(defaults), "hotKey=integer:5\nleft=integer:1\ntrigMode=integer:1\n"
                                  "xMax=float:12\nxMin=float:0.1\nyMax=float:9\nyMin=float:-9\n");
    Outcome second = runScript("defaults\nstatus\nset yMax 5\naction alteredBounds:\n", defaults);
    EXPECT_EQ(second.status, 0);
    // The second start-up installs hot key 5 straight from the file, and defaults lists what the
    // first run stored, unchanged.
    EXPECT_EQ(second.out, "Force\nDistance\nTemperature\nN\ndyne\n"
                          "Installing hotKey 5\nHotKey created with OSStatus: 0\n"
                          "hotKey=integer:5\nleft=integer:1\ntrigMode=integer:1\n"
                          "xMax=float:12\nxMin=float:0.1\nyMax=float:9\nyMin=float:-9\n"
                          "status length=160 view=calcView priority=0 windows=none\n");
    // Searched rather than compared, so only the new yMax is pinned.
    EXPECT_NE(readFile(defaults).find("yMax=float:5\n"), std::string::npos);
}

TEST(Script, DefaultsFilesThatCannotBeUsedAreReported) {
    // A directory cannot be read as a store.
    const std::string directory = testing::TempDir();
    // Reading fails before start-up, so nothing reaches standard output and the status is 2, as
    // for a bad script line.
    Outcome outcome = runScript("show\n", directory);
    EXPECT_EQ(outcome.status, 2);
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(outcome.err, "tallywick: cannot read the defaults file '" + directory + "'\n");
    // A file in a folder that does not exist cannot be written: start-up's
    // first write of the bounds already fails, and the run says so.
    const std::string missing = scratch("no such folder") + "/defaults";
    // Writing fails only after start-up has printed, and then the status is 1.
    outcome = runScript("show\n", missing);
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.out, kStartUp); // no line was run
    EXPECT_EQ(outcome.err, "Force\ntallywick: cannot write the defaults file '" + missing + "'\n");
}

TEST(Script, CommandLineOfScriptMode) {
    // From standard input.
    Outcome outcome = runWith({"--script", "-"}, "beeps\n");
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(reports(outcome), "beeps 0\n");
    // The options in the other order.
    const std::string script = scratch("script");
    writeFile(script, "beeps\n");
    const std::string defaults = scratch("defaults");
    std::remove(defaults.c_str());
    outcome = runWith({"--defaults", defaults, "--script", script});
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(reports(outcome), "beeps 0\n");

    struct Case {
        std::vector<std::string> args;
        std::string err;
    };
    // Each wrong command line must end with status 2, nothing on standard output and exactly the
    // one line on standard error.
    const Case cases[] = {
        {{"--script"}, "tallywick: --script needs one argument (see --help)\n"},
        {{"--script", script, "--script", script},
         "tallywick: --script needs one argument (see --help)\n"},
        {{"--defaults", defaults}, "tallywick: --defaults needs --script (see --help)\n"},
        {{"--session", defaults}, "tallywick: --session needs --script (see --help)\n"},
        {{"--script", script, "--session"},
         "tallywick: --session needs one argument (see --help)\n"},
        {{"--script", script, "-e", "1"},
         "tallywick: unknown option '-e' in script mode (see --help)\n"},
        {{"--script", testing::TempDir()},
         "tallywick: cannot read the script '" + testing::TempDir() + "'\n"},
        {{"--script", scratch("absent")},
         "tallywick: cannot read the script '" + scratch("absent") + "'\n"},
    };
    for (const Case& c : cases) {
        outcome = runWith(c.args);
        EXPECT_EQ(outcome.status, 2) << c.err;
        EXPECT_EQ(outcome.out, "");
        EXPECT_EQ(outcome.err, c.err);
    }
    // --help exits with 0 and names each option with its argument.
    outcome = runWith({"--help"});
    EXPECT_EQ(outcome.status, 0);
    for (const char* option : {"-e EXPR", "--script FILE|-", "--defaults FILE", "--session FILE"})
        EXPECT_NE(outcome.out.find(option), std::string::npos) << option;
}

TEST(Script, ASessionFileCarriesTheSessionFromRunToRun) {
    const std::string session = scratch("session");
    // The session file and its .tape, .lock and .bad companions are removed, so nothing from an
    // earlier run of this test is restored.
    for (const char* suffix : {"", ".tape", ".lock", ".bad"})
        std::remove((session + suffix).c_str());
    const std::string script = scratch("script");
    writeFile(script, "type 0.1+0.2\nkey Return\ntype 2>r\nkey Return\nkey Backquote\n");
    // The first run evaluates 0.1+0.2 and the assignment 2>r, leaving two items for the next run.
    Outcome outcome = runWith({"--script", script, "--session", session});
    ASSERT_EQ(outcome.status, 0) << outcome.err;

    // The next run starts where the first ended, recalls its last line, and
    // says nothing about the restore.
    writeFile(script,
              "stack\ntape\nkey Backquote\nkey Up\nkey Return\ntype r\nkey Return\nstack\n");
    outcome = runWith({"--script", script, "--session", session});
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.err, "Force\n"); // the unit window's log line alone
    EXPECT_EQ(reports(outcome), "np=1\n0.30000000000000004\n2\n"
                                "--- tape\n0.1+0.2     \n3.000000000e-01\n2>r     \n"
                                "2.000000000e+00\n--- end\n"
                                "name r\nDUplicate!\n"
                                "np=3\n0.30000000000000004\n2\n2\n2\n");

    // Without --session nothing is kept, and nothing was read.
    outcome = runWith({"--script", script});
    EXPECT_EQ(outcome.status, 0);
    // Only the first five characters are checked: np=-1 is the empty stack.
    EXPECT_EQ(reports(outcome).substr(0, 5), "np=-1");

    // A damaged session file is set aside with one line, and the run goes on.
    writeFile(session, "tallywick-session 1\nmode 1\n");
    outcome = runWith({"--script", script, "--session", session});
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.err, "Force\ntallywick: the stored session " + session +
                               " is damaged or cut short; renamed to " + session +
                               ".bad, starting with an empty stack\n");
    EXPECT_EQ(readFile(session + ".bad"), "tallywick-session 1\nmode 1\n");
}

} // namespace
