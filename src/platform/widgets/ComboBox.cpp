// SPDX-License-Identifier: GPL-3.0-or-later
#include "ComboBox.h"

#include "DesignValues.h"

#include <QComboBox>
#include <QLineEdit>

namespace quilmo::platform {

// The size a list has before its design sets one: the class library's.
constexpr QSize kDefaultComboBoxSize(145, 21);

TComboBox::TComboBox(TComponent* owner) : TControl(owner, new QComboBox)
{
    setBounds(QRect(QPoint(0, 0), kDefaultComboBoxSize));
    QComboBox* box = comboBox();
    // Matches the initial csDropDown style. It also creates the line edit, so it must come before
    // connectEditor().
    box->setEditable(true);
    // Typing never adds an item; only the program does.
    box->setInsertPolicy(QComboBox::NoInsert);
    // The platform's drop-down count: eight items, then the list scrolls.
    box->setMaxVisibleItems(8);
    // QComboBox emits activated for the user's choices only, not when setCurrentIndex() is called,
    // which keeps OnChange silent for changes in code.
    connect(box, &QComboBox::activated, this, [this](int) { m_onChange.invoke(this); });
    connectEditor();
}

QComboBox* TComboBox::comboBox() const
{
    return static_cast<QComboBox*>(widget());
}

void TComboBox::connectEditor()
{
    // textEdited, unlike textChanged, is not emitted when code sets the text. A list that takes no
    // typing has no line edit and nothing to connect.
    if (QLineEdit* editor = comboBox()->lineEdit())
        connect(editor, &QLineEdit::textEdited, this, [this] { m_onChange.invoke(this); });
}

QStringList TComboBox::items() const
{
    QStringList list;
    for (int i = 0; i < Count(); ++i)
        list.append(Item(i));
    return list;
}

void TComboBox::setItems(const QStringList& items)
{
    Clear();
    // Going through AddItem() gives each item its sorted place and keeps the list from selecting
    // one.
    for (const QString& item : items)
        AddItem(item);
}

void TComboBox::Clear()
{
    comboBox()->clear();
}

int TComboBox::insertionIndex(const QString& item) const
{
    if (!m_sorted)
        return Count();
    const QString key = item.toLower();
    int index = Count();
    // Searches from the end and stops at an equal item, so equal texts stay in the order they were
    // added. With "Apple" and "cherry" present, "Banana" passes "cherry", stops at "Apple" and
    // gets index 1. The items must already be in order.
    while (index > 0 && QString::localeAwareCompare(Item(index - 1).toLower(), key) > 0)
        --index;
    return index;
}

void TComboBox::AddItem(const QString& item)
{
    QComboBox* box = comboBox();
    // QComboBox selects the first item put into an empty list; here adding
    // never changes the selection.
    const bool nothingSelected = box->currentIndex() < 0;
    // Saved before the insertion, because selecting the first item overwrites what the user has
    // typed.
    const QString editText = box->isEditable() ? box->currentText() : QString();
    box->insertItem(insertionIndex(item), item);
    if (nothingSelected && box->currentIndex() >= 0) {
        // Only a selection caused by the insertion is undone. This also empties the edit field, so
        // the typed text is put back afterwards.
        box->setCurrentIndex(-1);
        if (box->isEditable())
            box->setEditText(editText);
    }
}

int TComboBox::Count() const
{
    return comboBox()->count();
}

QString TComboBox::Item(int index) const
{
    return comboBox()->itemText(index);
}

int TComboBox::ItemIndex() const
{
    return comboBox()->currentIndex();
}

void TComboBox::setItemIndex(int index)
{
    comboBox()->setCurrentIndex(index >= 0 && index < Count() ? index : -1);
}

void TComboBox::DeleteSelected()
{
    const int selected = ItemIndex();
    if (selected < 0)
        return;
    // QComboBox would select a neighbour of the removed item.
    comboBox()->removeItem(selected);
    comboBox()->setCurrentIndex(-1);
}

void TComboBox::setStyle(TComboBoxStyle style)
{
    m_style = style;
    QComboBox* box = comboBox();
    const bool editable = style == TComboBoxStyle::csDropDown || style == TComboBoxStyle::csSimple;
    // Changing between two styles of the same kind must stop here: connecting the same line edit
    // again would raise OnChange twice per keystroke.
    if (editable == box->isEditable())
        return;
    box->setEditable(editable);
    if (editable) {
        box->setInsertPolicy(QComboBox::NoInsert);
        // The line edit is a new one and has no connections yet, as Qt deletes the old one when
        // editing is switched off.
        connectEditor();
    }
}

void TComboBox::setSorted(bool sorted)
{
    m_sorted = sorted;
    // Switching sorting off keeps the present order; only later items go to the end.
    if (!m_sorted)
        return;
    const bool hadSelection = ItemIndex() >= 0;
    // The text is remembered, not the index, because sorting moves items: with "b" and "a",
    // selected index 0 becomes 1.
    const QString selected = hadSelection ? Item(ItemIndex()) : QString();
    // items() returns a separate list, so the Clear() inside setItems() does not empty what is
    // being added again.
    setItems(items());
    // Among items with identical text the first one becomes selected.
    if (hadSelection)
        setItemIndex(comboBox()->findText(selected, Qt::MatchExactly | Qt::MatchCaseSensitive));
}

int TComboBox::dropDownCount() const
{
    return comboBox()->maxVisibleItems();
}

void TComboBox::setDropDownCount(int count)
{
    comboBox()->setMaxVisibleItems(checkedRange(count, 1, 0xFFFF));
}

QString TComboBox::text() const
{
    return comboBox()->isEditable() ? comboBox()->currentText() : QString();
}

void TComboBox::setText(const QString& text)
{
    if (comboBox()->isEditable())
        comboBox()->setEditText(text);
}

bool TComboBox::setDesignProperty(const DesignProperty& property, const DesignContext& context)
{
    // The base class sees the property only when it is not OnChange.
    return EventBinding::bindEvent(m_onChange, "OnChange", property, context) ||
           TControl::setDesignProperty(property, context);
}

} // namespace quilmo::platform
