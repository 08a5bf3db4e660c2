// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PairTable.h"

#include <string>
#include <vector>

namespace quilmo_convert {

struct NameOptions
{
    bool recursive = false; // -r: everything below a folder too, before the folder
    bool dryRun = false;    // -n: say what would be renamed, rename nothing
    bool verbose = false;   // -v: a line for each rename
};

// Renames each path whose last name holds letters of the table to that name
// converted, and with `recursive` everything below a folder first. A name
// that is UTF-8, or holds UTF-8 letters beside a few bytes that are not, is
// converted as UTF-8 text (those bytes kept as they are), any other as code
// page 1250 bytes. Nothing is ever replaced: a name already taken is
// reported and left, and so is one that would become hidden (`.a`).
// Symbolic links are renamed, never followed. Returns false when anything
// was left or failed; each is reported on standard error.
bool convertNames(const std::vector<std::string>& paths, const quilmo::PairTable& table,
                  const NameOptions& options);

} // namespace quilmo_convert
