// SPDX-License-Identifier: GPL-3.0-or-later
#include "reinit.h"

#include "Application.h"
#include "Form.h"
#include "ModuleRecords.h"
#include "QtTranslations.h"
#include "Screen.h"

namespace quilmo {

using namespace platform;

ModuleHandle LoadLanguageModule(const QString& FileName)
{
    const ModuleHandle handle = ResourceModules::instance().load(FileName);
    if (handle == 0)
        return 0;
    return InstallResourceModule(handle);
}

ModuleHandle InstallResourceModule(ModuleHandle Module)
{
    for (TLibModule* record = LibModuleList(); record != nullptr; record = record->Next) {
        if (record->Instance != HInstance())
            continue;
        // Compares the record's own two handles, not the new module: when the
        // new module is the current one, this drops the reference its load
        // just added and it stays loaded under the same handle.
        if (record->ResInstance != record->Instance)
            ResourceModules::instance().release(record->ResInstance);
        record->ResInstance = Module;
        applyQtTranslations(Module);
        return Module;
    }
    return 0;
}

bool ApplyDesignResource(const QString& ResName, ModuleHandle Module, TComponent*& Component)
{
    if (Module == 0)
        Module = HInstance();
    QByteArray design;
    if (!ResourceModules::instance().findResource(Module, ResName, &design))
        return false;
    TAsInheritedReader reader(design, Module);
    Component = reader.ReadRootComponent(Component);
    return true;
}

namespace {

bool reloadClass(TForm* form, const QMetaObject* cls, const QMetaObject* stopClass)
{
    if (cls == nullptr || cls == &TComponent::staticMetaObject || cls == &QObject::staticMetaObject)
        return false;
    if (cls == stopClass)
        return false;
    const bool ancestors = reloadClass(form, cls->superClass(), stopClass);
    // Every class of the program lives in the program's own module.
    TComponent* component = form;
    const bool own = ApplyDesignResource(designClassName(cls), FindResourceHInstance(HInstance()), component);
    return own || ancestors;
}

} // namespace

bool ReloadFormDesign(TForm* Form, const QMetaObject* StopClass)
{
    return reloadClass(Form, Form->metaObject(), StopClass);
}

void ReloadAllForms()
{
    const int count = TScreen::instance().FormCount();
    for (int i = 0; i < count; ++i)
        ReloadFormDesign(TScreen::instance().Forms(i), &TForm::staticMetaObject);
}

void TAsInheritedReader::ReadPrefix(int& flags, int& childPos)
{
    TReader::ReadPrefix(flags, childPos);
    flags |= ffInherited;
}

} // namespace quilmo
