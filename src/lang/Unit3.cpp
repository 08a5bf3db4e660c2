#include "Unit3.h"

namespace quilmo {

TForm3* Form3 = nullptr;

} // namespace quilmo
