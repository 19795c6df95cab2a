#include "objectmodel/fields/date_fields.h"

#include "objectmodel/core/ascii_values.h"
#include "objectmodel/core/library_exceptions.h"
#include "objectmodel/readers_writers/text_form.h"
#include "objectmodel/readers_writers/xml_writer.h"
#include "objectmodel/core/value_text.h"
#include "platform/rtl/datetime_text.h"
#include "platform/rtl/format.h"
#include "platform/rtl/format_settings.h"
#include "platform/rtl/number_text.h"
#include "platform/rtl/streams.h"

#include <QtEndian>
#include <cmath>

TAVRIX_DEFINE_CLASS(TPoleDateTimeBazowe, "TypyPolBazowe")
TAVRIX_DEFINE_CLASS(TPoleDate, "TypyPolBazowe")
TAVRIX_DEFINE_CLASS(TPoleTime, "TypyPolBazowe")
TAVRIX_DEFINE_CLASS(TPoleDateTime, "TypyPolBazowe")

namespace {

TDateTime Dni(TDateTime v)
{
    return std::trunc(v);
}

TDateTime Ulamek(TDateTime v)
{
    return v - std::trunc(v);
}

// The kernel's formats are fixed ("yyyy-MM-dd", "hh:mm:ss"): their digits are put
// together directly instead of reading the format for every value written.
bool FormatyISO()
{
    static const bool iso = KernelFormatSettings().ShortDateFormat == QLatin1StringView("yyyy-MM-dd") &&
                            KernelFormatSettings().LongTimeFormat == QLatin1StringView("hh:mm:ss");
    return iso;
}

char* CyfryDaty(char* p, TDateTime v)
{
    uint16_t rok = 0, miesiac = 0, dzien = 0;
    DecodeDate(v, rok, miesiac, dzien);
    p = AsciiCyfry(p, rok, 4);
    *p++ = '-';
    p = AsciiCyfry(p, miesiac, 2);
    *p++ = '-';
    return AsciiCyfry(p, dzien, 2);
}

char* CyfryCzasu(char* p, TDateTime v)
{
    uint16_t godz = 0, min = 0, sek = 0, ms = 0;
    DecodeTime(v, godz, min, sek, ms);
    p = AsciiCyfry(p, godz, 2);
    *p++ = ':';
    p = AsciiCyfry(p, min, 2);
    *p++ = ':';
    return AsciiCyfry(p, sek, 2);
}

// A value whose date the text and XML forms can write and read back: a number, its day
// (as the writers round it) within the years 1..9999.
bool DataWZakresie(TDateTime v)
{
    if (!std::isfinite(v))
        return false;
    uint16_t rok = 0, miesiac = 0, dzien = 0;
    DecodeDate(v, rok, miesiac, dzien);
    return rok >= 1 && rok <= 9999;
}

// In the XML form a date-and-time value shows its time unless that is midnight and the
// writer leaves an empty time out.
bool CzasWXML(TDateTime v, bool p_ZapisujPustyCzas)
{
    return Ulamek(v) != 0.0 || p_ZapisujPustyCzas;
}

// The characters of TekstXMLDoZapisu of the three date classes in the kernel's ISO
// formats, in place; -1 for a subclass (its text may be its own) or other formats.
int CyfryXML(const TPoleDateTimeBazowe* p_Pole, bool p_ZapisujPustyCzas, char* p)
{
    if (!FormatyISO())
        return -1;
    const TClass klasa = p_Pole->ClassType();
    const TDateTime v = p_Pole->Wartosc;
    char* koniec = p;
    if (klasa == TPoleDate::Class()) {
        koniec = CyfryDaty(p, v);
    } else if (klasa == TPoleTime::Class()) {
        koniec = CyfryCzasu(p, v);
    } else if (klasa == TPoleDateTime::Class()) {
        koniec = CyfryDaty(p, v);
        if (CzasWXML(v, p_ZapisujPustyCzas)) {
            *koniec++ = 'T';
            koniec = CyfryCzasu(koniec, v);
        }
    } else {
        return -1;
    }
    return int(koniec - p);
}

QString TekstDaty(TDateTime v)
{
    if (FormatyISO()) {
        char bufor[16];
        return QString::fromLatin1(bufor, CyfryDaty(bufor, v) - bufor);
    }
    const TFormatSettings& fs = KernelFormatSettings();
    return FormatDateTime(fs.ShortDateFormat, v, fs);
}

QString TekstCzasu(TDateTime v)
{
    if (FormatyISO()) {
        char bufor[16];
        return QString::fromLatin1(bufor, CyfryCzasu(bufor, v) - bufor);
    }
    const TFormatSettings& fs = KernelFormatSettings();
    return FormatDateTime(fs.LongTimeFormat, v, fs);
}

// The date, p_Odstep and the time in one text.
QString TekstDatyICzasu(TDateTime v, char p_Odstep)
{
    if (FormatyISO()) {
        char bufor[32];
        char* p = CyfryDaty(bufor, v);
        *p++ = p_Odstep;
        return QString::fromLatin1(bufor, CyfryCzasu(p, v) - bufor);
    }
    return TekstDaty(v) + QLatin1Char(p_Odstep) + TekstCzasu(v);
}

TDateTime CzasZTekstu(const QString& p_Tekst)
{
    return StrToTime(p_Tekst, KernelFormatSettings());
}

TDateTime DataICzasZTekstu(const QString& p_Tekst)
{
    return StrToDateTime(p_Tekst, KernelFormatSettings());
}

// The text form: the date before the first blank, the time after it.
int PierwszyOdstep(const QString& p_Tekst)
{
    return p_Tekst.indexOf(QLatin1Char(' '));
}

// The XML form's split point: the first "T", or else the first blank; it splits only
// when it is the last character or a digit follows it. -1: no split point at all.
int PunktPodzialuXML(const QString& p_Tekst)
{
    int p = p_Tekst.indexOf(QLatin1Char('T'));
    if (p < 0)
        p = PierwszyOdstep(p_Tekst);
    return p;
}

bool DzieliXML(const QString& p_Tekst, int p)
{
    return p >= 0 && (p == p_Tekst.size() - 1 || p_Tekst.at(p + 1).isDigit());
}

// The fraction text with its zone cut at the first '+' (times) ...
QString BezStrefyOdPoczatku(const QString& p_Tekst)
{
    const int plus = p_Tekst.indexOf(QLatin1Char('+'));
    return plus >= 0 ? p_Tekst.left(plus) : p_Tekst;
}

// ... or at the last '+' or 'Z' (dates with times).
QString BezStrefyOdKonca(const QString& p_Tekst)
{
    for (int i = p_Tekst.size() - 1; i >= 0; --i) {
        if (p_Tekst.at(i) == QLatin1Char('+') || p_Tekst.at(i) == QLatin1Char('Z'))
            return p_Tekst.left(i);
    }
    return p_Tekst;
}

// The seconds' fraction written after the '.' at d (d > 0): the digit before d and the
// rest, that digit made '0' ("15.25" leaves "0.25"), the zone cut off, read as a number.
double UlamekSekund(const QString& p_Tekst, int d, QString (*p_BezStrefy)(const QString&))
{
    QString tekst = p_Tekst.mid(d - 1);
    tekst[0] = QLatin1Char('0');
    tekst = p_BezStrefy(tekst);
    double wartosc = 0;
    if (!TekstNaDouble(tekst, wartosc))
        throw EConvertError(Format(QStringLiteral("'%s' nie jest poprawną liczbą zmiennoprzecinkową"), {tekst}));
    return wartosc;
}

}  // namespace

// --- TPoleDateTimeBazowe ----------------------------------------------------------

Variant TPoleDateTimeBazowe::PobierzJakoVariant()
{
    return Variant::FromDate(Wartosc);
}

void TPoleDateTimeBazowe::ZerujDane()
{
    Wartosc = 0.0;
}

QString TPoleDateTimeBazowe::WartWgMaski(const QString& p_Maska, const TFormatSettings* p_FS)
{
    if (p_Maska.isEmpty())
        return PobierzJakoString();
    return FormatDateTime(p_Maska, Wartosc, p_FS ? *p_FS : FormatSettings());
}

void TPoleDateTimeBazowe::KopiujDane(TPole* Pole, TKopierDanych* Kopier)
{
    TPole::KopiujDane(Pole, Kopier);
    if (auto* zrodlo = dynamic_cast<TPoleDateTimeBazowe*>(Pole))
        Wartosc = zrodlo->Wartosc;
}

int16_t TPoleDateTimeBazowe::Porownaj(TPole* p_Pole, TPorownywaczDanych*)
{
    auto* inne = dynamic_cast<TPoleDateTimeBazowe*>(p_Pole);
    const TDateTime drugi = inne ? inne->Wartosc : 0.0;
    if (Wartosc == drugi)
        return 0;
    return Wartosc > drugi ? 1 : -1;
}

void TPoleDateTimeBazowe::ZapiszWStrumieniu(TStream* Strumien, TZapisywaczDanych*)
{
    uint8_t bajty[8];
    qToLittleEndian(Wartosc, bajty);
    Strumien->WriteBuffer(bajty, 8);
}

void TPoleDateTimeBazowe::WczytajZeStrumienia(TStream* Strumien, TOdczytywaczDanych* Odczytywacz)
{
    TPole::WczytajZeStrumienia(Strumien, Odczytywacz);
    uint8_t bajty[8];
    Strumien->ReadBuffer(bajty, 8);
    const TDateTime wartosc = Przytnij(qFromLittleEndian<double>(bajty));
    // Eight damaged bytes (not a number, or a day outside the years 1..9999) would be
    // written to the text form as a date that no reader takes back.
    if (!DataWZakresie(wartosc))
        PodniesWyjatekFmt(QStringLiteral("błędna wartość TDateTime: %s"),
                          {FloatToStr(qFromLittleEndian<double>(bajty), KernelFormatSettings())});
    Wartosc = wartosc;
}

void TPoleDateTimeBazowe::ZapiszXMLowo(TStream* Strumien, TZapisywaczXML* Zapisywacz)
{
    if (!Zapisywacz) {
        TPole::ZapiszXMLowo(Strumien, Zapisywacz);
        return;
    }
    // Digits and separators only: the same bytes in every encoding of the writer and
    // nothing to escape, so they go out without a text in between.
    char cyfry[32];
    const int ile = CyfryXML(this, Zapisywacz->ZapisujPustyCzas, cyfry);
    if (ile >= 0)
        Zapisywacz->ZapiszBufor(cyfry, ile);
    else
        Zapisywacz->ZapiszTekst(TekstXMLDoZapisu(Zapisywacz->ZapisujPustyCzas));
}

QString TPoleDateTimeBazowe::TekstXMLDoZapisu(bool) const
{
    return TekstDoZapisu();
}

void TPoleDateTimeBazowe::ZapiszTekstDaty(TZapisywaczTekstu* Zapisywacz)
{
    Zapisywacz->ZapiszTekst(TekstDoZapisu());
}

void TPoleDateTimeBazowe::WczytajTekstDaty(TStream* Strumien, TOdczytywaczTekstu* Odczytywacz)
{
    TPole::WczytajTekstowo(Strumien, Odczytywacz);
    Wartosc = TekstNaWartosc(Win1250NaString(Odczytywacz->WczytajTekstAnsi()));
}

// --- TPoleDate --------------------------------------------------------------------

TDateTime TPoleDate::Przytnij(TDateTime p_Wartosc) const
{
    return Dni(p_Wartosc);
}

void TPoleDate::UstawJakoVariant(const Variant& p_Wartosc)
{
    Wartosc = Dni(p_Wartosc.ToDateTime());
}

QString TPoleDate::PobierzJakoString()
{
    return DateToStr(Wartosc);
}

void TPoleDate::UstawJakoString(const QString& p_Wartosc)
{
    Wartosc = Dni(StrToDateTime(p_Wartosc));
}

void TPoleDate::ZapiszTekstowo(TStream*, TZapisywaczTekstu* Zapisywacz)
{
    ZapiszTekstDaty(Zapisywacz);
}

void TPoleDate::WczytajTekstowo(TStream* Strumien, TOdczytywaczTekstu* Odczytywacz)
{
    WczytajTekstDaty(Strumien, Odczytywacz);
}

QString TPoleDate::TekstDoZapisu() const
{
    return TekstDaty(Wartosc);
}

QString TPoleDate::TekstXMLDoZapisu(bool) const
{
    return TekstDaty(Wartosc);
}

TDateTime TPoleDate::TekstNaWartosc(const QString& p_Tekst) const
{
    const int odstep = PierwszyOdstep(p_Tekst);
    return TekstNaDate(odstep >= 0 ? p_Tekst.left(odstep) : p_Tekst);
}

TDateTime TPoleDate::TekstXMLNaWartosc(const QString& p_Tekst) const
{
    const int p = PunktPodzialuXML(p_Tekst);
    if (DzieliXML(p_Tekst, p))
        return TekstNaDate(p_Tekst.left(p));
    try {
        return TekstNaDate(p_Tekst);
    } catch (const Exception&) {
        return Dni(DataICzasZTekstu(p_Tekst));
    }
}

// --- TPoleTime --------------------------------------------------------------------

TDateTime TPoleTime::Przytnij(TDateTime p_Wartosc) const
{
    return Ulamek(p_Wartosc);
}

void TPoleTime::UstawJakoVariant(const Variant& p_Wartosc)
{
    Wartosc = Ulamek(p_Wartosc.ToDateTime());
}

QString TPoleTime::PobierzJakoString()
{
    return TimeToStr(Wartosc);
}

void TPoleTime::UstawJakoString(const QString& p_Wartosc)
{
    Wartosc = Ulamek(StrToDateTime(p_Wartosc));
}

void TPoleTime::ZapiszTekstowo(TStream*, TZapisywaczTekstu* Zapisywacz)
{
    ZapiszTekstDaty(Zapisywacz);
}

void TPoleTime::WczytajTekstowo(TStream* Strumien, TOdczytywaczTekstu* Odczytywacz)
{
    WczytajTekstDaty(Strumien, Odczytywacz);
}

QString TPoleTime::TekstDoZapisu() const
{
    return TekstCzasu(Wartosc);
}

QString TPoleTime::TekstXMLDoZapisu(bool) const
{
    return TekstCzasu(Wartosc);
}

TDateTime TPoleTime::TekstNaWartosc(const QString& p_Tekst) const
{
    const int odstep = PierwszyOdstep(p_Tekst);
    return CzasZTekstu(odstep >= 0 ? p_Tekst.mid(odstep + 1) : p_Tekst);
}

TDateTime TPoleTime::TekstXMLNaWartosc(const QString& p_Tekst) const
{
    const int p = PunktPodzialuXML(p_Tekst);
    const QString reszta = p >= 0 ? p_Tekst.mid(p + 1) : p_Tekst;
    const int d = reszta.indexOf(QLatin1Char('.'));
    if (d >= 0) {
        const TDateTime czas = CzasZTekstu(reszta.left(d));
        return czas + UlamekSekund(reszta, d, BezStrefyOdPoczatku) / 86400.0;
    }
    try {
        return CzasZTekstu(reszta);
    } catch (const Exception&) {
        return Ulamek(DataICzasZTekstu(reszta));
    }
}

// --- TPoleDateTime ----------------------------------------------------------------

void TPoleDateTime::UstawJakoVariant(const Variant& p_Wartosc)
{
    Wartosc = p_Wartosc.ToDateTime();
}

QString TPoleDateTime::PobierzJakoString()
{
    if (Ulamek(Wartosc) == 0.0)
        return DateToStr(Wartosc);
    if (Wartosc < 1.0)
        return TimeToStr(Wartosc);
    return DateToStr(Wartosc) + QLatin1Char(' ') + TimeToStr(Wartosc);
}

void TPoleDateTime::UstawJakoString(const QString& p_Wartosc)
{
    Wartosc = StrToDateTime(p_Wartosc);
}

void TPoleDateTime::ZapiszTekstowo(TStream*, TZapisywaczTekstu* Zapisywacz)
{
    ZapiszTekstDaty(Zapisywacz);
}

void TPoleDateTime::WczytajTekstowo(TStream* Strumien, TOdczytywaczTekstu* Odczytywacz)
{
    WczytajTekstDaty(Strumien, Odczytywacz);
}

QString TPoleDateTime::TekstDoZapisu() const
{
    return TekstDatyICzasu(Wartosc, ' ');
}

QString TPoleDateTime::TekstXMLDoZapisu(bool p_ZapisujPustyCzas) const
{
    if (CzasWXML(Wartosc, p_ZapisujPustyCzas))
        return TekstDatyICzasu(Wartosc, 'T');
    return TekstDaty(Wartosc);
}

TDateTime TPoleDateTime::TekstNaWartosc(const QString& p_Tekst) const
{
    const int odstep = PierwszyOdstep(p_Tekst);
    if (odstep < 0)
        return TekstNaDate(p_Tekst);
    // Joined by the rule for negative dates too (the time runs forward from midnight).
    return ComposeDateTime(TekstNaDate(p_Tekst.left(odstep)), CzasZTekstu(p_Tekst.mid(odstep + 1)));
}

TDateTime TPoleDateTime::TekstXMLNaWartosc(const QString& p_Tekst) const
{
    const int p = PunktPodzialuXML(p_Tekst);
    if (!DzieliXML(p_Tekst, p)) {
        try {
            return TekstNaDate(p_Tekst);
        } catch (const Exception&) {
            return DataICzasZTekstu(p_Tekst);
        }
    }
    const TDateTime data = TekstNaDate(p_Tekst.left(p));
    const QString reszta = p_Tekst.mid(p + 1);
    const int d = reszta.indexOf(QLatin1Char('.'));
    if (d >= 0) {
        const TDateTime czas = CzasZTekstu(reszta.left(d));
        return ComposeDateTime(data, czas + UlamekSekund(reszta, d, BezStrefyOdKonca) / 86400.0);
    }
    return ComposeDateTime(data, CzasZTekstu(BezStrefyOdKonca(reszta)));
}
