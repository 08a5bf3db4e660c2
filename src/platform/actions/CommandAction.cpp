// SPDX-License-Identifier: GPL-3.0-or-later
#include "CommandAction.h"

#include "Action.h"
#include "Application.h"
#include "Control.h"
#include "ImageList.h"
#include "PlainText.h"

#include <QAction>

namespace quilmo::platform {

// Builds the QAction that stands for a command in a menu or tool bar. Caption, shortcut and
// picture each come from the item where it sets them, else from the command, else stay blank, so a
// null command still gives an entry.
QAction* createCommandAction(TAction* action, const TActionClientItem& item, const TImageList* images,
                             bool forMenu, QObject* parent)
{
    auto* command = new QAction(parent);
    const QString caption =
        item.captionSet ? item.caption : (action != nullptr ? action->Caption() : QString());
    const TShortCut shortcut =
        item.shortcutSet ? item.shortcut : (action != nullptr ? action->ShortCut() : 0);
    const int imageIndex =
        item.imageIndexSet ? item.imageIndex : (action != nullptr ? action->ImageIndex() : -1);
    QString text = caption;
    // The shortcut is only text after a tab, which Qt menus show in a column of its own; the
    // QAction itself gets no key sequence to react to.
    if (forMenu && shortcut != 0)
        text += u'\t' + ShortCutToText(shortcut);
    command->setText(text);
    if (images != nullptr && imageIndex >= 0)
        command->setIcon(images->icon(imageIndex));
    if (action != nullptr) {
        command->setToolTip(plainToolTip(TControl::shortHint(action->Hint())));
        command->setStatusTip(TControl::longHint(action->Hint()));
        command->setEnabled(action->Enabled());
        // With the command as context object the connection ends when it is destroyed, so the
        // captured pointer is not used afterwards.
        QObject::connect(command, &QAction::triggered, action, [action] { action->Execute(); });
        QObject::connect(command, &QAction::hovered, command, [command] {
            if (Application != nullptr)
                Application->setHint(command->statusTip());
        });
    }
    return command;
}

} // namespace quilmo::platform
