// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Control.h"
#include "MemoEditor.h"

namespace quilmo::platform {

// A multi-line plain-text box. Its text is not a design property the
// windows' designs list, so re-reading a design leaves the user's text alone.
class TMemo : public TControl
{
    Q_OBJECT
    Q_PROPERTY(QStringList LinesStrings READ lines WRITE setLines)
    Q_PROPERTY(TScrollStyle ScrollBars READ scrollBars WRITE setScrollBars)
    Q_PROPERTY(bool WordWrap READ wordWrap WRITE setWordWrap)
    Q_PROPERTY(bool ReadOnly READ isReadOnly WRITE setReadOnly)
    Q_PROPERTY(bool WantTabs READ wantTabs WRITE setWantTabs)
    // No length limit is set, and line breaks are always typed into the text.
    Q_PROPERTY(qint64 MaxLength MEMBER m_maxLength)
    Q_PROPERTY(bool WantReturns MEMBER m_wantReturns)

public:
    enum class TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };
    Q_ENUM(TScrollStyle)

    explicit TMemo(TComponent* owner);

    MemoEditor* editor() const { return m_editor; }
    // The whole text, line breaks as LF.
    QString text() const;
    QStringList lines() const { return text().split(u'\n'); }
    void setLines(const QStringList& lines);
    TScrollStyle scrollBars() const;
    void setScrollBars(TScrollStyle bars);
    // Kept, not applied: the box never wraps its lines and scrolls sideways
    // instead, so that a line of any length stays cheap to edit.
    bool wordWrap() const { return m_wordWrap; }
    void setWordWrap(bool wrap);
    bool isReadOnly() const { return m_editor->isReadOnly(); }
    void setReadOnly(bool readOnly) { m_editor->setReadOnly(readOnly); }
    // Without, Tab moves the focus.
    bool wantTabs() const { return !m_editor->tabChangesFocus(); }
    void setWantTabs(bool want) { m_editor->setTabChangesFocus(!want); }
    bool setDesignProperty(const DesignProperty& property, const DesignContext& context) override;

private:
    MemoEditor* m_editor;
    EventBinding m_onChange;
    qint64 m_maxLength = 0;
    bool m_wantReturns = true;
    bool m_wordWrap = true;
};

} // namespace quilmo::platform
