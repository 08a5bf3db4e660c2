// SPDX-License-Identifier: GPL-3.0-or-later
#include "Startup.h"

#include "Application.h"
#include "RegisterControls.h"
#include "StandardClasses.h"
#include "Unit1.h"
#include "Unit2.h"
#include "Unit3.h"
#include "about.h"

namespace quilmo {

bool CreateProgramWindows()
{
    using platform::Application;
    platform::registerStandardClasses();
    registerControls();
    Application->setTitle(QStringLiteral("Quilmo"));
    // A start that fails still writes the settings on the way out, with the
    // values they were read with: the table and the language as stored.
    return Application->CreateForm(Form1) && Application->CreateForm(About_Form) &&
           Application->CreateForm(Form2) && Application->CreateForm(Form3);
}

} // namespace quilmo
