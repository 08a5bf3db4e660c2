// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Bevel.h"
#include "BitBtn.h"
#include "DrLabel.h"
#include "Form.h"
#include "Image.h"
#include "Label.h"
#include "URLLabel.h"

namespace quilmo {

// The About dialog: the program's icon, logo and version, a credit line that
// starts a mail message to the maker, and a link to the maker's web page.
// Created hidden at start-up and shown modally by the main window's About
// command; closing hides it.
class TAbout_Form : public platform::TForm
{
    Q_OBJECT
    // The published fields: bound by name after every read of the design.
    Q_PROPERTY(quilmo::platform::TBitBtn* BitBtn1 MEMBER BitBtn1)
    Q_PROPERTY(quilmo::platform::TBevel* Bevel1 MEMBER Bevel1)
    Q_PROPERTY(quilmo::platform::TImage* Image1 MEMBER Image1)
    Q_PROPERTY(quilmo::TDRLabel* DRLabel1 MEMBER DRLabel1)
    Q_PROPERTY(quilmo::TURLLabel* URLLabel1 MEMBER URLLabel1)
    Q_PROPERTY(quilmo::platform::TLabel* Label2 MEMBER Label2)
    Q_PROPERTY(quilmo::platform::TImage* Image2 MEMBER Image2)

public:
    using TForm::TForm;

    platform::TBitBtn* BitBtn1 = nullptr;
    platform::TBevel* Bevel1 = nullptr;
    platform::TImage* Image1 = nullptr;
    TDRLabel* DRLabel1 = nullptr;
    TURLLabel* URLLabel1 = nullptr;
    platform::TLabel* Label2 = nullptr;
    platform::TImage* Image2 = nullptr;

public slots:
    void DRLabel1Click(QObject* Sender);
    void BitBtn1KeyPress(QObject* Sender, QChar* Key);
    void FormShow(QObject* Sender);
};

extern TAbout_Form* About_Form;

} // namespace quilmo
