// What the CSV writer and reader of lists share: the entries of the field and column
// arrays, the settings of the field kinds written and read without a text, and the
// separators that neither can take.
#include "objectmodel/forms/list_csv_columns.h"

#include "objectmodel/core/library_exceptions.h"
#include "objectmodel/fields/date_fields.h"
#include "objectmodel/fields/numeric_fields.h"
#include "objectmodel/forms/list_csv.h"
#include "objectmodel/records/record.h"
#include "platform/rtl/format_settings.h"

namespace listacsv {

[[noreturn]] void BlednyTypIndeksu(const QString& p_Znacznik)
{
    PodniesWyjatekFmt(QStringLiteral("%s: Błędny typ indeksu"), {p_Znacznik});
}

TObiekt* JakoRekordCSV(TObiektBazowy* p_Element)
{
    return p_Element && p_Element->ClassType()->InheritsFrom(TObiekt::Class()) ? static_cast<TObiekt*>(p_Element)
                                                                               : nullptr;
}

TUstawieniaCSV::TUstawieniaCSV()
{
    const TFormatSettings& fs = FormatSettings();
    PrzygotujDatyAscii(fs, Daty);
    const char16_t separator = fs.DecimalSeparator.unicode();
    SeparatorDziesietny = separator > 0 && separator < 0x80 ? char(separator) : char(0);
    Klasy[rpByte] = TPoleByte::Class();
    Klasy[rpSmallint] = TPoleSmallint::Class();
    Klasy[rpWord] = TPoleWord::Class();
    Klasy[rpInteger] = TPoleInteger::Class();
    Klasy[rpCardinal] = TPoleCardinal::Class();
    Klasy[rpInt64] = TPoleInt64::Class();
    Klasy[rpDouble] = TPoleDouble::Class();
    Klasy[rpDate] = TPoleDate::Class();
    Klasy[rpDateTime] = TPoleDateTime::Class();
}

}  // namespace listacsv

void SprawdzSeparatorCSV(char p_Separator, const QString& p_Klasa, const char* p_Operacja)
{
    if (p_Separator == listacsv::Cudzyslow || p_Separator == listacsv::CR || p_Separator == listacsv::LF)
        PodniesWyjatekFmt(QStringLiteral("Błędne wywołanie %s.%s"), {p_Klasa, QString::fromLatin1(p_Operacja)});
}
