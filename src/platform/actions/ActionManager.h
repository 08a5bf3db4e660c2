// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ActionClientItem.h"
#include "Component.h"

#include <QList>
#include <QString>

#include <utility>

class QKeyEvent;

namespace quilmo::platform {

class TAction;
class TImageList;

// Holds the window's commands and builds its menu bar and tool bars from
// the bars it lists. A command's shortcut is matched before the menu bar's
// access letters and before the keys the text box would take for itself.
class TActionManager : public TComponent
{
    Q_OBJECT
    // Every bar is drawn in the one style; no other action lists are linked.
    Q_CLASSINFO("IgnoredDesignProperties", "Style,LinkedActionLists")

public:
    explicit TActionManager(TComponent* owner);
    ~TActionManager() override;

    const QList<TAction*>& actions() const { return m_actions; }
    TImageList* images() const;
    bool insertChild(TComponent* child, int position) override;
    bool setDesignProperty(const DesignProperty& property, const DesignContext& context) override;
    void Loaded() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TAction* actionForKey(QObject* receiver, const QKeyEvent* event) const;

    QList<TAction*> m_actions;
    QString m_imagesName;
    QList<std::pair<QString, QList<TActionClientItem>>> m_bars;
};

} // namespace quilmo::platform
