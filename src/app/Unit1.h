// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Action.h"
#include "ActionMainMenuBar.h"
#include "ActionManager.h"
#include "ActionToolBar.h"
#include "CoolBar.h"
#include "FileExit.h"
#include "Form.h"
#include "ImageList.h"
#include "Memo.h"
#include "StatusBar.h"

namespace quilmo {

// The main window: the text box, the commands of its menu bar and tool bar,
// and the status bar that reports progress and the count of characters.
class TForm1 : public platform::TForm
{
    Q_OBJECT
    // The published fields: bound by name after every read of the design.
    Q_PROPERTY(quilmo::platform::TStatusBar* StatusBar1 MEMBER StatusBar1)
    Q_PROPERTY(quilmo::platform::TCoolBar* CoolBar1 MEMBER CoolBar1)
    Q_PROPERTY(quilmo::platform::TActionMainMenuBar* ActionMainMenuBar1 MEMBER ActionMainMenuBar1)
    Q_PROPERTY(quilmo::platform::TActionToolBar* ActionToolBar1 MEMBER ActionToolBar1)
    Q_PROPERTY(quilmo::platform::TActionManager* ActionManager1 MEMBER ActionManager1)
    Q_PROPERTY(quilmo::platform::TImageList* ImageList1 MEMBER ImageList1)
    Q_PROPERTY(quilmo::platform::TFileExit* FileExit1 MEMBER FileExit1)
    Q_PROPERTY(quilmo::platform::TAction* A_About MEMBER A_About)
    Q_PROPERTY(quilmo::platform::TAction* A_Convert MEMBER A_Convert)
    Q_PROPERTY(quilmo::platform::TAction* A_Clear MEMBER A_Clear)
    Q_PROPERTY(quilmo::platform::TAction* A_SelectAll MEMBER A_SelectAll)
    Q_PROPERTY(quilmo::platform::TAction* A_Copy MEMBER A_Copy)
    Q_PROPERTY(quilmo::platform::TAction* A_Paste MEMBER A_Paste)
    Q_PROPERTY(quilmo::platform::TAction* A_Undo MEMBER A_Undo)
    Q_PROPERTY(quilmo::platform::TAction* A_EditList MEMBER A_EditList)
    Q_PROPERTY(quilmo::platform::TAction* A_set_default MEMBER A_set_default)
    Q_PROPERTY(quilmo::platform::TAction* A_Sel_Languege MEMBER A_Sel_Languege)
    Q_PROPERTY(quilmo::platform::TMemo* Memo1 MEMBER Memo1)

public:
    using TForm::TForm;

    // These pointers start null and are filled through the properties above, whose MEMBER clause
    // writes straight to the field without a setter. Code that can run before the design is read
    // must not dereference them. Binding goes by property name and is repeated after every read,
    // so a new component needs both a field and a matching Q_PROPERTY, and a pointer copied
    // elsewhere can go stale.
    platform::TStatusBar* StatusBar1 = nullptr;
    platform::TCoolBar* CoolBar1 = nullptr;
    platform::TActionMainMenuBar* ActionMainMenuBar1 = nullptr;
    platform::TActionToolBar* ActionToolBar1 = nullptr;
    platform::TActionManager* ActionManager1 = nullptr;
    platform::TImageList* ImageList1 = nullptr;
    platform::TFileExit* FileExit1 = nullptr;
    // Every TAction field from here on has a slot below named after it plus Execute, such as
    // A_About and A_AboutExecute; rename the two together.
    platform::TAction* A_About = nullptr;
    platform::TAction* A_Convert = nullptr;
    platform::TAction* A_Clear = nullptr;
    platform::TAction* A_SelectAll = nullptr;
    platform::TAction* A_Copy = nullptr;
    platform::TAction* A_Paste = nullptr;
    platform::TAction* A_Undo = nullptr;
    platform::TAction* A_EditList = nullptr;
    platform::TAction* A_set_default = nullptr;
    // This spelling is shared by the property, the field and the slot, so changing it in one place
    // alone breaks the match.
    platform::TAction* A_Sel_Languege = nullptr;
    platform::TMemo* Memo1 = nullptr;

public slots:
    // As slots, these are listed in the meta-object and can be found by name and signature at run
    // time, so a changed name or parameter list can break a connection that still compiles. Sender
    // arrives as a plain QObject; a handler that needs more of it has to cast.
    void FormCreate(QObject* Sender);
    void FormShow(QObject* Sender);
    // Applies the pair table to the whole text, as one undoable edit.
    void Convert_it();
    void Memo1Change(QObject* Sender);
    void A_AboutExecute(QObject* Sender);
    void A_ConvertExecute(QObject* Sender);
    void A_ClearExecute(QObject* Sender);
    void A_SelectAllExecute(QObject* Sender);
    void A_CopyExecute(QObject* Sender);
    void A_PasteExecute(QObject* Sender);
    void A_EditListExecute(QObject* Sender);
    void A_set_defaultExecute(QObject* Sender);
    void A_UndoExecute(QObject* Sender);
    void A_Sel_LanguegeExecute(QObject* Sender);
};

// Only a declaration: exactly one source file must define it, in this namespace.
extern TForm1* Form1;

} // namespace quilmo
