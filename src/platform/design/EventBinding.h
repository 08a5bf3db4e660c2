// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "DesignContext.h"
#include "DesignTree.h"

#include <QMetaMethod>
#include <QObject>
#include <QPointer>
#include <QString>

namespace quilmo::platform {

class TComponent;

// A handler bound by name when a design is read: a method of the window whose
// name the design gives. Calling it routes any error to the application's
// error box, so an error in a handler never leaves the event loop.
class EventBinding
{
public:
    // Binds `handler` of `root`, whose parameters must be `signature` (for
    // example "QObject*"). Throws when the window has no such method.
    static EventBinding bind(TComponent* root, const QString& handler, const char* signature);
    // When the design property is the event `event` (compared case-blind),
    // binds the handler it names into `binding` and answers true; any other
    // property is left alone and answers false.
    static bool bindEvent(EventBinding& binding, const char* event, const DesignProperty& property,
                          const DesignContext& context, const char* signature = "QObject*");

    bool isBound() const { return m_target && m_method.isValid(); }
    void invoke(QObject* sender) const;
    void invoke(QObject* sender, QChar* key) const;

private:
    QPointer<QObject> m_target;
    QMetaMethod m_method;
};

} // namespace quilmo::platform
