#include "Unit3.h"

namespace quilmo {

using namespace platform;

TForm3* Form3 = nullptr;

void TForm3::bindComponents()
{
    RadioGroup1 = component<TRadioGroup>("RadioGroup1");
    BitBtn1 = component<TBitBtn>("BitBtn1");
}

} // namespace quilmo
