// SPDX-License-Identifier: GPL-3.0-or-later
#include "ComponentRegistry.h"

#include <QHash>

namespace quilmo::platform {

namespace {

// Maps lower-cased class names to factories in one shared table that add() fills and create()
// reads, so a class must be added before a design names it.
QHash<QString, ComponentRegistry::Factory>& factories()
{
    // Built on the first call, so add() works even from another file's static initialiser.
    static QHash<QString, ComponentRegistry::Factory> table;
    return table;
}

} // namespace

void ComponentRegistry::add(const QString& className, Factory factory)
{
    // Adding a name again, in whatever case, replaces its earlier factory.
    factories().insert(className.toLower(), std::move(factory));
}

TComponent* ComponentRegistry::create(const QString& className, TComponent* owner)
{
    const auto it = factories().constFind(className.toLower());
    return it == factories().constEnd() ? nullptr : (*it)(owner);
}

} // namespace quilmo::platform
