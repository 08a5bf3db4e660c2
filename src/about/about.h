#pragma once

#include "Form.h"

namespace quilmo {

// The About dialog: the program's icon, logo, version and the maker's links.
class TAbout_Form : public platform::TForm
{
    Q_OBJECT

public:
    using TForm::TForm;
};

extern TAbout_Form* About_Form;

} // namespace quilmo
