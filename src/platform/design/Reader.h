// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "DesignTree.h"
#include "ResourceModule.h"

#include <QByteArray>
#include <QList>

namespace quilmo::platform {

class TComponent;

enum TFilerFlag : int { ffInherited = 1, ffChildPos = 2, ffInline = 4 };

// Reads a design into a window. Without the inherited flag an entry creates
// its component from the class name; with it, the entry names a component
// the window already owns, and the design is applied to it: nothing is
// created, renamed or removed, every listed property is assigned again and
// unlisted ones keep their values. Each component read gets its
// after-loading notification once the whole design has been read.
class TReader
{
public:
    TReader(const QByteArray& design, ModuleHandle module);
    virtual ~TReader();

    // Reads the whole design into root and returns it. Throws Exception:
    // "Invalid stream format" when the resource is not a design, "Ancestor for
    // '%s' not found" for an inherited entry the window does not own, "Class
    // %s not found", or a property error naming the component and property.
    // What was assigned before an error stays.
    TComponent* ReadRootComponent(TComponent* root);

protected:
    // Called before each component entry; the default gives the entry's own
    // flags and child position.
    virtual void ReadPrefix(int& flags, int& childPos);

private:
    void readComponent(const DesignNode& node, TComponent* parent);
    void readProperties(const DesignNode& node, TComponent* component);

    QByteArray m_design;
    ModuleHandle m_module;
    TComponent* m_root = nullptr;
    const DesignNode* m_current = nullptr;
    QList<TComponent*> m_loaded;
};

} // namespace quilmo::platform
