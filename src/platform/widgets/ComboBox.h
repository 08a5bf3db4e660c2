// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Control.h"

#include <QStringList>

class QComboBox;

namespace quilmo::platform {

// A drop-down list. Adding items never selects one and Clear() selects
// nothing: after Clear and AddItem the selection is -1 until setItemIndex()
// sets it. Deleting the selected item leaves nothing selected. OnChange fires
// for the user's choices and typing, not for changes made in code.
class TComboBox : public TControl
{
    Q_OBJECT
    Q_PROPERTY(TComboBoxStyle Style READ style WRITE setStyle)
    Q_PROPERTY(bool Sorted READ isSorted WRITE setSorted)
    Q_PROPERTY(QStringList ItemsStrings READ items WRITE setItems)
    Q_PROPERTY(int ItemIndex READ ItemIndex WRITE setItemIndex)
    // Items are as high as the font makes them.
    Q_PROPERTY(int ItemHeight MEMBER m_itemHeight)
    Q_PROPERTY(int DropDownCount READ dropDownCount WRITE setDropDownCount)
    Q_PROPERTY(QString Text READ text WRITE setText)

public:
    // Owner-drawn lists are drawn as drop-down lists.
    enum class TComboBoxStyle { csDropDown, csSimple, csDropDownList, csOwnerDrawFixed, csOwnerDrawVariable };
    Q_ENUM(TComboBoxStyle)

    explicit TComboBox(TComponent* owner);

    QStringList items() const;
    void setItems(const QStringList& items);
    void Clear();
    void AddItem(const QString& item);
    int Count() const;
    // An empty text for an index with no item.
    QString Item(int index) const;
    int ItemIndex() const;
    // An index with no item selects nothing (-1).
    void setItemIndex(int index);
    // Removes the selected item; with nothing selected nothing happens.
    void DeleteSelected();
    bool isSorted() const { return m_sorted; }
    // Sorting keeps the selected item selected.
    void setSorted(bool sorted);
    TComboBoxStyle style() const { return m_style; }
    // Only the first two styles let the user type.
    void setStyle(TComboBoxStyle style);
    // How many items the list shows before it scrolls (1 to 65535).
    int dropDownCount() const;
    void setDropDownCount(int count);
    // The typed text; a list that takes no typing keeps none.
    QString text() const;
    void setText(const QString& text);

    bool setDesignProperty(const DesignProperty& property, const DesignContext& context) override;

private:
    QComboBox* comboBox() const;
    int insertionIndex(const QString& item) const;
    void connectEditor();

    bool m_sorted = false;
    TComboBoxStyle m_style = TComboBoxStyle::csDropDown;
    int m_itemHeight = 0;
    EventBinding m_onChange;
};

} // namespace quilmo::platform
