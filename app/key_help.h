// The list of keys the program shows (the Keyboard Shortcuts window), made
// from the tables the key routing acts on (key_routing.cpp), so that the two
// never disagree.
#pragma once

#include <string>
#include <vector>

struct KeyHelpRow {
    std::string keys;        // as a user reads them: "Ctrl+g", "Shift+Tab"
    std::string description; // what they do
};

struct KeyHelpSection {
    std::string title; // where the keys work
    std::vector<KeyHelpRow> rows;
};

std::vector<KeyHelpSection> keyHelp();
// The sections as plain text: each title on a line, then one indented line
// per row, the descriptions in one column.
std::string keyHelpText();

// The About window's text: name, version, licence and where the README is.
std::string aboutText();
