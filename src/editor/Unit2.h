#pragma once

#include "Form.h"
#include "PairTable.h"

// The characters editor window and the program-wide values it keeps: the
// pair table, the settings path and the chosen language module.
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

public:
    using TForm::TForm;

    // The pairs back to the 46 defaults; touches nothing but the table.
    void set_default();

public slots:
    void FormCreate(QObject* Sender);
};

extern TForm2* Form2;

} // namespace quilmo
