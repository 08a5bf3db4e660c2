// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Control.h"

#include <QList>
#include <QStringList>

class QButtonGroup;
class QRadioButton;

namespace quilmo::platform {

// A group of radio buttons, one per item, in Columns columns filling the box.
// ItemIndex is -1 when none is selected. Replacing the items keeps the
// selected index while it still names an item (else the last item), as the
// design's ItemIndex, read after its items, then decides. OnClick fires when
// the user selects an item.
class TRadioGroup : public TWinControl
{
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE setCaption)
    Q_PROPERTY(QStringList ItemsStrings READ items WRITE setItems)
    Q_PROPERTY(int ItemIndex READ itemIndex WRITE setItemIndex)
    Q_PROPERTY(int Columns READ columns WRITE setColumns)

public:
    explicit TRadioGroup(TComponent* owner);

    QString Caption() const;
    void setCaption(const QString& caption);
    QStringList items() const { return m_items; }
    void setItems(const QStringList& items);
    int itemIndex() const;
    // Clamped to -1 .. the last item.
    void setItemIndex(int index);
    int columns() const { return m_columns; }
    // 1 to 16 columns.
    void setColumns(int columns);
    QList<QRadioButton*> buttons() const { return m_buttons; }

    void setFont(const TFont& font) override;
    bool setDesignProperty(const DesignProperty& property, const DesignContext& context) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void arrangeButtons();

    QStringList m_items;
    QList<QRadioButton*> m_buttons;
    QButtonGroup* m_group;
    int m_columns = 1;
    bool m_settingIndex = false;
    EventBinding m_onClick;
};

} // namespace quilmo::platform
