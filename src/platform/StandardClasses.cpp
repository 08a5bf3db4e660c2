// SPDX-License-Identifier: GPL-3.0-or-later
#include "StandardClasses.h"

#include "Action.h"
#include "ActionMainMenuBar.h"
#include "ActionManager.h"
#include "ActionToolBar.h"
#include "Bevel.h"
#include "BitBtn.h"
#include "ComboBox.h"
#include "ComponentRegistry.h"
#include "CoolBar.h"
#include "FileExit.h"
#include "GroupBox.h"
#include "Image.h"
#include "ImageList.h"
#include "Label.h"
#include "MaskEdit.h"
#include "Memo.h"
#include "RadioGroup.h"
#include "StatusBar.h"
#include "Timer.h"

namespace quilmo::platform {

// Fills the component registry, pairing each C++ class with the name that designs use for it. The
// calls run in a fixed list with no conditions, so a further class needs its header included above
// and its own line here.
void registerStandardClasses()
{
    // The type is a template argument and the name a plain string, so the compiler checks only the
    // first: a misspelt name still builds. Renaming a class must leave its string alone, or
    // designs that use the old name no longer match.
    ComponentRegistry::add<TMemo>("TMemo");
    ComponentRegistry::add<TStatusBar>("TStatusBar");
    ComponentRegistry::add<TCoolBar>("TCoolBar");
    ComponentRegistry::add<TImageList>("TImageList");
    ComponentRegistry::add<TAction>("TAction");
    ComponentRegistry::add<TFileExit>("TFileExit");
    ComponentRegistry::add<TActionManager>("TActionManager");
    ComponentRegistry::add<TActionMainMenuBar>("TActionMainMenuBar");
    ComponentRegistry::add<TActionToolBar>("TActionToolBar");
    ComponentRegistry::add<TLabel>("TLabel");
    ComponentRegistry::add<TGroupBox>("TGroupBox");
    ComponentRegistry::add<TComboBox>("TComboBox");
    ComponentRegistry::add<TBitBtn>("TBitBtn");
    ComponentRegistry::add<TRadioGroup>("TRadioGroup");
    ComponentRegistry::add<TMaskEdit>("TMaskEdit");
    ComponentRegistry::add<TImage>("TImage");
    ComponentRegistry::add<TBevel>("TBevel");
    ComponentRegistry::add<TTimer>("TTimer");
}

} // namespace quilmo::platform
