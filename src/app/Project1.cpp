// Quilmo: strips the diacritical marks of Slovak and Czech letters from text.

#include "Application.h"
#include "Startup.h"
#include "Unit2.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    using namespace quilmo;
    QApplication qtApplication(argc, argv);
    platform::TApplication application;
    // A window that cannot be built ends the program before the message loop.
    const bool created = CreateProgramWindows();
    if (created)
        platform::Application->Run();

    // The windows go first, the characters editor saving the settings on its
    // way; only then the program-wide values.
    platform::Application->destroyForms();
    Pairs.setLength(0);
    IniFileName.clear();
    LanguageModule.clear();
    return created ? 0 : 1;
}
