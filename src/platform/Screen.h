// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QObject>

namespace quilmo::platform {

class TForm;

// The screen: every window of the program, hidden ones included, the one
// that last had the focus first.
class TScreen : public QObject
{
    Q_OBJECT

public:
    static TScreen& instance();
    int FormCount() const { return m_forms.size(); }
    TForm* Forms(int index) const { return m_forms.value(index); }

    void addForm(TForm* form);
    void removeForm(TForm* form);
    void formActivated(TForm* form);

private:
    QList<TForm*> m_forms;
};

} // namespace quilmo::platform
