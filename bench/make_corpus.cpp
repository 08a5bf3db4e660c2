// SPDX-License-Identifier: GPL-3.0-or-later
// quilmo-bench-corpus: writes the benchmarks' Slovak/Czech-shaped text as
// UTF-8 to standard output, whole sentences until at least BYTES bytes.

#include "Corpus.h"

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv)
{
    char* end = nullptr;
    const unsigned long long bytes = argc == 2 ? std::strtoull(argv[1], &end, 10) : 0;
    // The argument count is tested first, so end is dereferenced only after strtoull has set it.
    // Trailing characters, as in "10k", are refused.
    if (argc != 2 || end == argv[1] || *end != '\0' || bytes == 0) {
        std::fputs("usage: quilmo-bench-corpus BYTES\n", stderr);
        return 2;
    }
    std::u16string text;
    std::size_t written = 0;
    quilmo_bench::TextGenerator generator;
    while (written < bytes) {
        // Emptying the buffer keeps memory bounded whatever the size asked for. The generator
        // keeps its column and pending space, so the pieces of at least 65536 units join without a
        // seam.
        text.clear();
        while (text.size() < (1u << 16))
            generator.appendSentence(text);
        const std::string utf8 = quilmo_bench::toUtf8(text);
        if (std::fwrite(utf8.data(), 1, utf8.size(), stdout) != utf8.size())
            return 1;
        written += utf8.size();
    }
    // Flushing here reports a write error that buffering had hidden.
    if (std::fputc('\n', stdout) == EOF || std::fflush(stdout) != 0)
        return 1;
    return 0;
}
