/*
 * Reads the corpus file whole on the first call and keeps it for the life of the process; later
 * calls return the same object.
 */
#include "bench/corpus.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace bench {

const Corpus& corpus() {
    static const Corpus loaded = [] {
        const char* path = std::getenv("TALLYWICK_CORPUS");
        // An empty TALLYWICK_CORPUS counts as unset.
        if (path == nullptr || *path == '\0') path = TALLYWICK_CORPUS;
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "tallywick_bench: cannot read the corpus %s\n", path);
            std::exit(2);
        }
        Corpus c;
        std::ostringstream all;
        all << in.rdbuf();
        c.text = all.str();
        c.bytes = c.text.size();
        std::istringstream lines(c.text);
        // Blank lines are skipped, so bytes can exceed the expressions' total length plus
        // newlines.
        for (std::string line; std::getline(lines, line);)
            if (!line.empty()) c.expressions.push_back(line);
        return c;
    }();
    return loaded;
}

} // namespace bench
