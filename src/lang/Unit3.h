#pragma once

#include "Form.h"

namespace quilmo {

// The language dialog: a choice of English, Slovak or Czech and an OK
// button. The main window's Select language command does the work.
class TForm3 : public platform::TForm
{
    Q_OBJECT

public:
    using TForm::TForm;
};

extern TForm3* Form3;

} // namespace quilmo
