// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "BitBtn.h"
#include "Form.h"
#include "RadioGroup.h"

#include <QString>

namespace quilmo {

// The language module names the settings file stores. They carry no folder,
// so the module search finds them beside the program; English is the
// program's own full path instead.
inline const QString kSlovakModule = QStringLiteral("SLOVAK.DLL");
inline const QString kCzechModule = QStringLiteral("CZECH.DLL");

// The language dialog: a choice of English, Slovak or Czech (radio items 0,
// 1, 2 in every module's design) and an OK button. The main window's Select
// language command does the work.
class TForm3 : public platform::TForm
{
    Q_OBJECT
    // The published fields: bound by name after every read of the design.
    Q_PROPERTY(quilmo::platform::TRadioGroup* RadioGroup1 MEMBER RadioGroup1)
    Q_PROPERTY(quilmo::platform::TBitBtn* BitBtn1 MEMBER BitBtn1)

public:
    using TForm::TForm;

    platform::TRadioGroup* RadioGroup1 = nullptr;
    platform::TBitBtn* BitBtn1 = nullptr;
};

extern TForm3* Form3;

} // namespace quilmo
