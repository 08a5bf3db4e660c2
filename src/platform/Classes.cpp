/*
 * Enters component classes in ComponentRegistry, each under its own name as text, and has
 * registerStdControls do its registrations last. The text is the lookup key, so it must match the
 * spelling used by whoever looks it up.
 */
#include "Classes.h"

#include "ActnList.h"
#include "ComCtrls.h"
#include "StdControls.h"

namespace quilmo::platform {

void registerStandardClasses()
{
    ComponentRegistry::add<TMemo>("TMemo");
    ComponentRegistry::add<TStatusBar>("TStatusBar");
    ComponentRegistry::add<TCoolBar>("TCoolBar");
    ComponentRegistry::add<TImageList>("TImageList");
    ComponentRegistry::add<TAction>("TAction");
    ComponentRegistry::add<TFileExit>("TFileExit");
    ComponentRegistry::add<TActionManager>("TActionManager");
    ComponentRegistry::add<TActionMainMenuBar>("TActionMainMenuBar");
    ComponentRegistry::add<TActionToolBar>("TActionToolBar");
    registerStdControls();
}

} // namespace quilmo::platform
