// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "BitBtn.h"
#include "ComboBox.h"
#include "Form.h"
#include "GroupBox.h"
#include "MaskEdit.h"
#include "PairTable.h"

// The characters editor window and the program-wide values it keeps: the
// pair table, the settings path and the chosen language module. Creating
// the window loads the settings; destroying it saves them.
namespace quilmo {

// The one pair table of the program: read by every conversion, edited in the
// characters editor, reset by Set defaults.
extern PairTable Pairs;
// The full path of the settings file, fixed at start-up.
extern QString IniFileName;
// The file name of the chosen language module; empty until chosen.
extern QString LanguageModule;

class TForm2 : public platform::TForm
{
    Q_OBJECT
    // The published fields: bound by name after every read of the design.
    Q_PROPERTY(quilmo::platform::TGroupBox* GroupBox1 MEMBER GroupBox1)
    Q_PROPERTY(quilmo::platform::TComboBox* ComboBox1 MEMBER ComboBox1)
    Q_PROPERTY(quilmo::platform::TBitBtn* BitBtn1 MEMBER BitBtn1)
    Q_PROPERTY(quilmo::platform::TBitBtn* BitBtn2 MEMBER BitBtn2)
    Q_PROPERTY(quilmo::platform::TGroupBox* GroupBox2 MEMBER GroupBox2)
    Q_PROPERTY(quilmo::platform::TMaskEdit* MaskEdit1 MEMBER MaskEdit1)
    Q_PROPERTY(quilmo::platform::TBitBtn* BitBtn3 MEMBER BitBtn3)

public:
    using TForm::TForm;

    platform::TGroupBox* GroupBox1 = nullptr;
    platform::TComboBox* ComboBox1 = nullptr;
    platform::TBitBtn* BitBtn1 = nullptr;
    platform::TBitBtn* BitBtn2 = nullptr;
    platform::TGroupBox* GroupBox2 = nullptr;
    platform::TMaskEdit* MaskEdit1 = nullptr;
    platform::TBitBtn* BitBtn3 = nullptr;

    // The pairs back to the 46 defaults; touches nothing but the table.
    void set_default();
    // Reads the settings file; any failure of the pairs gives the defaults.
    // Ends by applying the stored language.
    void Load_Config();
    // Writes the settings file whole, replacing the old one only once the
    // new one is complete. Throws "Unable to write to %s" on failure, and
    // the old file stays as it was.
    void Save_Config();

public slots:
    void FormCreate(QObject* Sender);
    void FormDestroy(QObject* Sender);
    void FormShow(QObject* Sender);
    void BitBtn2Click(QObject* Sender);
    void BitBtn3Click(QObject* Sender);
};

extern TForm2* Form2;

} // namespace quilmo
