#include "about.h"

#include "LinkOpener.h"
#include "OwnFont.h"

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
