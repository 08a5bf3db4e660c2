// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Control.h"
#include "EditMask.h"

class QLineEdit;

namespace quilmo::platform {

class MaskLineEdit;
class MaskFocusGuard;

// A line edit that only takes what its EditMask allows: a QLineEdit input
// mask does the typing, deleting, pasting and cursor moves. With a mask, Text
// holds every position (literals too unless the mask says ";0"), an unfilled
// one read as a space; setting Text leaves unfilled each position given a
// space or a character it does not take. A typed space fills its position,
// and so does the blank character. After the user changed the field, the
// focus cannot move to another control of the window while a required
// position is unfilled: the field beeps, keeps the focus and shows the
// invalid-input error, and the mouse press that would have moved the focus
// is lost. Esc undoes the user's changes since the field got the focus.
class TMaskEdit : public TControl
{
    Q_OBJECT
    Q_PROPERTY(QString EditMask READ editMask WRITE setEditMask)
    Q_PROPERTY(QString Text READ Text WRITE setText)
    Q_PROPERTY(int MaxLength READ maxLength WRITE setMaxLength)

public:
    explicit TMaskEdit(TComponent* owner);
    ~TMaskEdit() override;

    QString Text() const;
    void setText(const QString& text);
    QString editMask() const { return m_maskText; }
    // 0 is no limit; a mask sets its own length.
    int maxLength() const { return m_maxLength; }
    void setMaxLength(int length);
    void setEditMask(const QString& mask);
    // The first required position that is unfilled, or -1.
    int firstUnfilledPosition() const;

    bool setDesignProperty(const DesignProperty& property, const DesignContext& context) override;

protected:
    void applyColor() override;

private:
    friend class MaskLineEdit;
    QLineEdit* lineEdit() const;
    bool isMasked() const { return !m_mask.isEmpty(); }
    bool hasChanges() const { return isMasked() && m_modified; }
    void setShownText(const QString& shown);
    void applyMaxLength();
    void fireChangeIfNeeded();
    void focusEntered(Qt::FocusReason reason);
    void focusLeft(Qt::FocusReason reason);

    QString m_maskText;
    EditMask m_mask;
    // The shown text when the field got the focus or was set, which Esc
    // brings back; each edit of the user's sets m_modified to whether it
    // left the field showing something else.
    QString m_shownBeforeEdit;
    bool m_modified = false;
    bool m_reentering = false;
    QString m_lastText;
    int m_maxLength = 0;
    MaskFocusGuard* m_guard = nullptr;
    EventBinding m_onChange;
};

} // namespace quilmo::platform
