// SPDX-License-Identifier: GPL-3.0-or-later
#include "RadioGroup.h"

#include "DesignValues.h"

#include <QButtonGroup>
#include <QEvent>
#include <QFontMetrics>
#include <QGroupBox>
#include <QRadioButton>

namespace quilmo::platform {

TRadioGroup::TRadioGroup(TComponent* owner)
    : TWinControl(owner, new QGroupBox), m_group(new QButtonGroup(this))
{
    setBounds(QRect(0, 0, 185, 105));
    connect(m_group, &QButtonGroup::idToggled, this, [this](int, bool checked) {
        if (checked && !m_settingIndex)
            m_onClick.invoke(this);
    });
}

void TRadioGroup::setItems(const QStringList& items)
{
    const int selected = itemIndex();
    qDeleteAll(m_buttons);
    m_buttons.clear();
    m_items = items;
    for (int i = 0; i < items.size(); ++i) {
        auto* button = new QRadioButton(items[i], widget());
        m_group->addButton(button, i);
        m_buttons.append(button);
        button->show();
    }
    arrangeButtons();
    setItemIndex(qMin(selected, static_cast<int>(items.size()) - 1));
}

int TRadioGroup::itemIndex() const
{
    return m_group->checkedId();
}

void TRadioGroup::setItemIndex(int index)
{
    index = qBound(-1, index, static_cast<int>(m_buttons.size()) - 1);
    m_settingIndex = true;
    if (index >= 0) {
        m_buttons[index]->setChecked(true);
    } else if (QAbstractButton* checked = m_group->checkedButton()) {
        // An exclusive group refuses to uncheck its last checked button.
        m_group->setExclusive(false);
        checked->setChecked(false);
        m_group->setExclusive(true);
    }
    m_settingIndex = false;
}

void TRadioGroup::arrangeButtons()
{
    if (m_buttons.isEmpty())
        return;
    const int count = static_cast<int>(m_buttons.size());
    const int columns = qBound(1, m_columns, count);
    const int perColumn = (count + columns - 1) / columns;
    const QSize size = bounds().size();
    const int buttonWidth = (size.width() - 10) / columns;
    const int textHeight = QFontMetrics(widget()->font()).height();
    const int room = size.height() - textHeight - 5;
    const int buttonHeight = room / perColumn;
    const int topMargin = textHeight + 1 + (room % perColumn) / 2;
    for (int i = 0; i < count; ++i) {
        m_buttons[i]->setGeometry((i / perColumn) * buttonWidth + 8,
                                  (i % perColumn) * buttonHeight + topMargin, buttonWidth, buttonHeight);
    }
}

void TRadioGroup::setFont(const TFont& font)
{
    TWinControl::setFont(font);
    arrangeButtons();
}

bool TRadioGroup::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == widget() && event->type() == QEvent::Resize)
        arrangeButtons();
    return TWinControl::eventFilter(watched, event);
}

QString TRadioGroup::Caption() const
{
    return static_cast<QGroupBox*>(widget())->title();
}

void TRadioGroup::setCaption(const QString& caption)
{
    static_cast<QGroupBox*>(widget())->setTitle(caption);
}

void TRadioGroup::setColumns(int columns)
{
    m_columns = checkedRange(columns, 1, 16);
    arrangeButtons();
}

bool TRadioGroup::setDesignProperty(const DesignProperty& property, const DesignContext& context)
{
    return EventBinding::bindEvent(m_onClick, "OnClick", property, context) ||
           TWinControl::setDesignProperty(property, context);
}

} // namespace quilmo::platform
