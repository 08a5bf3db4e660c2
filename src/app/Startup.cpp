#include "Startup.h"

#include "Application.h"
#include "Classes.h"
#include "RegisterControls.h"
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
    return Application->CreateForm(Form1) && Application->CreateForm(About_Form) && Application->CreateForm(Form2) &&
           Application->CreateForm(Form3);
}

} // namespace quilmo
