// The benchmark corpus: one expression per line.
#pragma once

#include <string>
#include <vector>

namespace bench {

struct Corpus {
    std::vector<std::string> expressions;
    std::size_t bytes = 0; // the file's size, newlines included
    std::string text;      // the file as read
};

// Reads the corpus from $TALLYWICK_CORPUS, or from the path the build was
// configured with (bench/corpus.txt by default). Exits with a message when it
// cannot.
const Corpus& corpus();

} // namespace bench
