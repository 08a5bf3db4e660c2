// SPDX-License-Identifier: GPL-3.0-or-later
#include "RegisterControls.h"

#include "ComponentRegistry.h"
#include "DrLabel.h"
#include "URLLabel.h"

namespace quilmo {

void registerControls()
{
    // The string is what designs look up; the compiler does not check it against the type.
    platform::ComponentRegistry::add<TDRLabel>("TDRLabel");
    platform::ComponentRegistry::add<TURLLabel>("TURLLabel");
}

} // namespace quilmo
