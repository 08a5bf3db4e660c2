// SPDX-License-Identifier: GPL-3.0-or-later
// Memory across language switches: the program's four windows, switched
// English -> Slovak -> Czech -> English ... as the Select language command
// does it. Not a test: bench/memory/measure_memory.sh runs it.
//   language_memory [SWITCHES]   (default 100)
// Prints the resident memory and the number of live objects after start-up
// and after 1, 20, 100, ... switches. A switch that keeps something shows as
// an object count or resident memory rising with the count.

#include "Application.h"
#include "Form.h"
#include "Screen.h"
#include "Startup.h"
#include "Unit1.h"
#include "Unit3.h"
#include "reinit.h"

#include <QApplication>
#include <QSet>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

using namespace quilmo;
using namespace quilmo::platform;

namespace {

double residentMiB()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0)
            return std::strtod(line.c_str() + 6, nullptr) / 1024.0;
    }
    return 0;
}

// The objects the program holds, each once: the windows' trees, the
// application's children and the top-level widgets (menus and tool tips).
qsizetype liveObjects()
{
    QSet<const QObject*> objects;
    const auto add = [&](const QObject* root) {
        objects.insert(root);
        for (const QObject* child : root->findChildren<QObject*>())
            objects.insert(child);
    };
    add(qApp);
    for (const QWidget* widget : QApplication::topLevelWidgets())
        add(widget);
    for (int i = 0; i < TScreen::instance().FormCount(); ++i)
        add(TScreen::instance().Forms(i));
    return objects.size();
}

void report(const char* when, int switches)
{
    std::printf("%-18s %5d switches %8.1f MiB resident %7lld objects\n", when, switches, residentMiB(),
                static_cast<long long>(liveObjects()));
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    const int switches = argc > 1 ? std::atoi(argv[1]) : 100;
    QApplication qtApplication(argc, argv);
    TApplication application;
    if (!CreateProgramWindows())
        return 1;
    Form1->Show();

    // Each switch runs from the message loop, as the menu command does, so
    // what a switch hands to deleteLater is gone before the next one.
    const QString modules[] = {kSlovakModule, kCzechModule, Application->ExeName()};
    int done = 0;
    QTimer step;
    QObject::connect(&step, &QTimer::timeout, [&] {
        if (done == 0 || done == 1 || done == 20 || done % 100 == 0)
            report(done == 0 ? "after start-up" : "after", done);
        if (done == switches) {
            // The windows' teardown would save the settings; nothing here needs it.
            std::_Exit(0);
        }
        const QString& module = modules[done % 3];
        if (LoadLanguageModule(module) == 0) {
            std::fprintf(stderr, "the language module %s did not load\n", qPrintable(module));
            std::_Exit(1);
        }
        ReloadAllForms();
        ++done;
    });
    step.start(0);
    return QApplication::exec();
}
