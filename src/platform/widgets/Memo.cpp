// SPDX-License-Identifier: GPL-3.0-or-later
#include "Memo.h"

#include "MemoAccessible.h"

namespace quilmo::platform {

TMemo::TMemo(TComponent* owner)
    : TControl(owner, new MemoEditor), m_editor(static_cast<MemoEditor*>(widget()))
{
    MemoAccessible::install();
    connect(m_editor, &MemoEditor::textChanged, this, [this] { m_onChange.invoke(this); });
}

QString TMemo::text() const
{
    return m_editor->text();
}

void TMemo::setLines(const QStringList& lines)
{
    m_editor->setPlainText(lines.join(u'\n'));
}

TMemo::TScrollStyle TMemo::scrollBars() const
{
    const bool horizontal = m_editor->horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOn;
    const bool vertical = m_editor->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn;
    return horizontal ? (vertical ? TScrollStyle::ssBoth : TScrollStyle::ssHorizontal)
                      : (vertical ? TScrollStyle::ssVertical : TScrollStyle::ssNone);
}

void TMemo::setScrollBars(TScrollStyle bars)
{
    const bool horizontal = bars == TScrollStyle::ssHorizontal || bars == TScrollStyle::ssBoth;
    const bool vertical = bars == TScrollStyle::ssVertical || bars == TScrollStyle::ssBoth;
    m_editor->setHorizontalScrollBarPolicy(horizontal ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    m_editor->setVerticalScrollBarPolicy(vertical ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
}

void TMemo::setWordWrap(bool wrap)
{
    m_wordWrap = wrap;
}

bool TMemo::setDesignProperty(const DesignProperty& property, const DesignContext& context)
{
    return EventBinding::bindEvent(m_onChange, "OnChange", property, context) ||
           TControl::setDesignProperty(property, context);
}

} // namespace quilmo::platform
