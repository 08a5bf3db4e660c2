// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Component.h"
#include "EventBinding.h"
#include "ShortCut.h"

namespace quilmo::platform {

// A command: caption, hint, picture, shortcut, and the handler it runs.
class TAction : public TComponent
{
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE setCaption)
    Q_PROPERTY(QString Category READ Category WRITE setCategory)
    Q_PROPERTY(QString Hint READ Hint WRITE setHint)
    Q_PROPERTY(int ImageIndex READ ImageIndex WRITE setImageIndex)
    Q_PROPERTY(int ShortCut READ ShortCut WRITE setShortCut)
    Q_PROPERTY(bool Enabled READ Enabled WRITE setEnabled)
    // Every command is shown and none is a check item.
    Q_PROPERTY(bool Visible MEMBER m_visible)
    Q_PROPERTY(bool Checked MEMBER m_checked)

public:
    explicit TAction(TComponent* owner);

    QString Caption() const { return m_caption; }
    void setCaption(const QString& caption);
    QString Category() const { return m_category; }
    void setCategory(const QString& category);
    QString Hint() const { return m_hint; }
    void setHint(const QString& hint);
    int ImageIndex() const { return m_imageIndex; }
    void setImageIndex(int index);
    TShortCut ShortCut() const { return m_shortcut; }
    // The low 16 bits: the key and the Alt, Ctrl and Shift bits.
    void setShortCut(int shortcut);
    bool Enabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    virtual void Execute();

    bool setDesignProperty(const DesignProperty& property, const DesignContext& context) override;

signals:
    void changed();

private:
    QString m_caption;
    QString m_category;
    QString m_hint;
    int m_imageIndex = -1;
    TShortCut m_shortcut = 0;
    bool m_enabled = true;
    bool m_visible = true;
    bool m_checked = false;
    EventBinding m_onExecute;
};

} // namespace quilmo::platform
