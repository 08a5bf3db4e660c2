// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <functional>

namespace quilmo::platform {

class TComponent;

// Creates components from the class names in designs.
class ComponentRegistry
{
public:
    using Factory = std::function<TComponent*(TComponent* owner)>;
    static void add(const QString& className, Factory factory);
    template <typename T> static void add(const QString& className)
    {
        add(className, [](TComponent* owner) { return new T(owner); });
    }
    // nullptr when no class of that name is registered.
    static TComponent* create(const QString& className, TComponent* owner);
};

} // namespace quilmo::platform
