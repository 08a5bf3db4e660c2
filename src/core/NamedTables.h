// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PairTable.h"

#include <optional>
#include <string_view>
#include <vector>

namespace quilmo {

// The pair tables the converter knows by name, beside the one a settings
// file holds.
struct NamedTable
{
    std::string_view name;
    std::string_view description;
};

// In the order they are listed; the first is the default table.
const std::vector<NamedTable>& namedTables();

// The table of that name, or nothing when there is none.
std::optional<PairTable> tableNamed(std::string_view name);

} // namespace quilmo
