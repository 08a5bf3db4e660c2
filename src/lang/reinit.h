// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Reader.h"
#include "ResourceModule.h"

#include <QMetaObject>
#include <QString>

namespace quilmo::platform {
class TComponent;
class TForm;
} // namespace quilmo::platform

// Switching the resource module: the module from which window designs and
// string-table texts are taken, and re-reading the designs of the windows
// that exist into those windows.
namespace quilmo {

using platform::ModuleHandle;

// Loads a module file and makes it current. 0 when the load fails; nothing
// changes then.
ModuleHandle LoadLanguageModule(const QString& FileName);
// Makes a loaded module the current resource module, releasing the one that
// was current unless it is the program's own. 0 when the program's own
// module record is missing.
ModuleHandle InstallResourceModule(ModuleHandle Module);
// Reads the design named ResName from Module (0: the program's own) into the
// existing component. False when the module holds no such design.
bool ApplyDesignResource(const QString& ResName, ModuleHandle Module, platform::TComponent*& Component);
// Re-reads the designs of Form's class chain below StopClass.
bool ReloadFormDesign(platform::TForm* Form, const QMetaObject* StopClass);
// Re-reads the design of every window.
void ReloadAllForms();

// Marks every component entry inherited, so a design applies to an existing
// window by component name instead of building a new one.
class TAsInheritedReader : public platform::TReader
{
public:
    using TReader::TReader;

protected:
    void ReadPrefix(int& flags, int& childPos) override;
};

} // namespace quilmo
