#include "Unit2.h"

namespace quilmo {

PairTable Pairs;
QString IniFileName;
QString LanguageModule;
TForm2* Form2 = nullptr;

void TForm2::set_default()
{
    quilmo::set_default(Pairs);
}

void TForm2::FormCreate(QObject*)
{
    set_default();
}

} // namespace quilmo
