#include "foundation/translated_texts.h"

const char* const NazwyMiesiecy[3][12] = {
    {"styczeń", "luty", "marzec", "kwiecień", "maj", "czerwiec", "lipiec", "sierpień", "wrzesień",
     "październik", "listopad", "grudzień"},
    {"stycznia", "lutego", "marca", "kwietnia", "maja", "czerwca", "lipca", "sierpnia", "września",
     "października", "listopada", "grudnia"},
    {"styczniu", "lutym", "marcu", "kwietniu", "maju", "czerwcu", "lipcu", "sierpniu", "wrześniu",
     "październiku", "listopadzie", "grudniu"},
};

const char* const NazwyDniTygodnia[2][7] = {
    {"poniedziałek", "wtorek", "środa", "czwartek", "piątek", "sobota", "niedziela"},
    {"poniedziałek", "wtorek", "środę", "czwartek", "piątek", "sobotę", "niedzielę"},
};

const char* const SlowaJednostekCzasu[6][3][3] = {
    {{"rok", "lata", "lat"}, {"roku", "lat", "lat"}, {"rokiem", "latami", "latami"}},
    {{"miesiąc", "miesiące", "miesięcy"}, {"miesiąca", "miesięcy", "miesięcy"}, {"miesiącem", "miesiącami", "miesiącami"}},
    {{"tydzień", "tygodnie", "tygodni"}, {"tygodnia", "tygodni", "tygodni"}, {"tygodniem", "tygodniami", "tygodniami"}},
    {{"dzień", "dni", "dni"}, {"dnia", "dni", "dni"}, {"dniem", "dniami", "dniami"}},
    {{"godzina", "godziny", "godzin"}, {"godziny", "godzin", "godzin"}, {"godziną", "godzinami", "godzinami"}},
    {{"minuta", "minuty", "minut"}, {"minuty", "minut", "minut"}, {"minutą", "minutami", "minutami"}},
};
