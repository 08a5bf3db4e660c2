// SPDX-License-Identifier: GPL-3.0-or-later
#include "Unit3.h"

namespace quilmo {

using namespace platform;

TForm3* Form3 = nullptr;

} // namespace quilmo
