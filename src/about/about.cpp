#include "about.h"

namespace quilmo {

TAbout_Form* About_Form = nullptr;

} // namespace quilmo
