// SPDX-License-Identifier: GPL-3.0-or-later
#include "about.h"

#include "LinkOpener.h"
#include "OwnFont.h"

#include <QShortcut>

#include <initializer_list>

namespace quilmo {

using namespace platform;

TAbout_Form* About_Form = nullptr;

namespace {

constexpr auto kMakerMail = "mailto:ostran@example.org";
constexpr char16_t kEscape = 27;

} // namespace

void TAbout_Form::FormShow(QObject*)
{
    // The design gives the link clRed; every showing starts it blue, whatever
    // the pointer left it at last time.
    setOwnFontColor(*URLLabel1, clBlue);
    // OK first (its TabOrder is 0), so Enter closes the dialog; Tab then
    // reaches the two links.
    BitBtn1->widget()->setFocus(Qt::OtherFocusReason);
    // Esc closes the dialog from the links as well as from OK. (A design
    // read again after a change of language may give new link widgets.)
    for (platform::TControl* link : std::initializer_list<platform::TControl*>{DRLabel1, URLLabel1}) {
        QWidget* widget = link->widget();
        if (widget->findChild<QShortcut*>(QString(), Qt::FindDirectChildrenOnly) == nullptr)
            new QShortcut(
                QKeySequence(Qt::Key_Escape), widget, this, [this] { Close(); }, Qt::WidgetShortcut);
    }
}

void TAbout_Form::DRLabel1Click(QObject*)
{
    openLink(QString::fromLatin1(kMakerMail), nullptr, ShowCommand::Maximized);
}

void TAbout_Form::BitBtn1KeyPress(QObject*, QChar* Key)
{
    if (*Key == QChar(kEscape))
        Close();
}

} // namespace quilmo
