#include "Startup.h"

#include "Application.h"
#include "ModuleRecords.h"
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
    const bool created = Application->CreateForm(Form1) && Application->CreateForm(About_Form) &&
                         Application->CreateForm(Form2) && Application->CreateForm(Form3);
    // A stored language whose module cannot build a window would end every
    // later start the same way, with the language dialog out of reach: the
    // settings written on the way out name the program's own language, so
    // the next start opens in English.
    if (!created && platform::currentResourceModule() != platform::HInstance())
        LanguageModule = Application->ExeName();
    return created;
}

} // namespace quilmo
