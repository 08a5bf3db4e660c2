// SPDX-License-Identifier: GPL-3.0-or-later
#include "Screen.h"

namespace quilmo::platform {

// Keeps one list of form pointers, without owning them: new forms go last, an activated one moves
// to the front.
TScreen& TScreen::instance()
{
    static TScreen screen;
    return screen;
}

void TScreen::addForm(TForm* form)
{
    if (!m_forms.contains(form))
        m_forms.append(form);
}

void TScreen::removeForm(TForm* form)
{
    m_forms.removeOne(form);
}

void TScreen::formActivated(TForm* form)
{
    // Activating a form that is not listed does not add it.
    if (m_forms.removeOne(form))
        m_forms.prepend(form);
}

} // namespace quilmo::platform
