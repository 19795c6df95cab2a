#include "objectmodel/readers_writers/xml_writer.h"

#include "objectmodel/core/library_exceptions.h"
#include "objectmodel/core/object_base.h"
#include "objectmodel/core/value_text.h"
#include "platform/os/codepages.h"
#include "platform/rtl/string_list.h"

#include <charconv>
#include <cstdio>

TAVRIX_DEFINE_CLASS(TZapisywaczXML, "TypyPolBazowe")

// --- writer ---------------------------------------------------------------------------

QByteArray TZapisywaczXML::DajNaglowekXML() const
{
    return QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"%s\" ?>\r\n");
}

void TZapisywaczXML::SprawdzStrumien() const
{
    if (!Strumien)
        PodniesWyjatek(QStringLiteral("%1: brak strumienia do zapisu XML").arg(ClassName()));
}

void TZapisywaczXML::ZapiszNaglowekPliku(const QString& p_SzablonXSL)
{
    SprawdzStrumien();
    QByteArray naglowek = DajNaglowekXML();
    naglowek.replace("%s", NazwaKodowaniaXML(KodowanieXML));
    ZapiszTxt(naglowek);
    if (p_SzablonXSL.isEmpty())
        return;
    QString instrukcja;
    if (p_SzablonXSL.startsWith(QLatin1Char('<'))) {
        instrukcja = p_SzablonXSL;
    } else {
        QString adres = p_SzablonXSL;
        const QString poczatek = adres.left(5).toLower();
        if (poczatek != QLatin1String("http:") && poczatek != QLatin1String("file:"))
            adres.prepend(QLatin1String("file://"));
        adres.replace(QLatin1Char('\\'), QLatin1Char('/'));
        instrukcja = QStringLiteral("<?xml-stylesheet type=\"text/xsl\" href=\"") + adres + QStringLiteral("\"?>");
    }
    qsizetype koniec = instrukcja.size();
    while (koniec > 0 && instrukcja[koniec - 1] <= QLatin1Char(' '))
        --koniec;
    instrukcja.truncate(koniec);
    ZapiszTxt(Przekoduj(instrukcja));
    ZapiszTxt(QByteArrayLiteral("\r\n"));
}

// --- identifiers and namespaces -------------------------------------------------------

bool TZapisywaczXML::DajIDObiektu(const TObiektBazowy* p_Obiekt, QByteArray& p_ID) const
{
    const int32_t nr = NrIDObiektu(p_Obiekt);
    if (nr == 0)
        return false;
    p_ID = QByteArray::number(nr);
    return true;
}

void TZapisywaczXML::ZapiszLiczbe(int64_t p_Liczba)
{
    char cyfry[24];
    const auto wynik = std::to_chars(cyfry, cyfry + sizeof cyfry, p_Liczba);
    ZapiszBufor(cyfry, int32_t(wynik.ptr - cyfry));
}

// --- names of fields -------------------------------------------------------------------

void TZapisywaczXML::ZapiszNazwe(const QByteArray& p_Nazwa, const QByteArray& p_Prefiks)
{
    if (p_Prefiks.isEmpty()) {
        ZapiszTxt(p_Nazwa);
        return;
    }
    ZapiszTxt(p_Prefiks);
    const qsizetype dwukropek = p_Nazwa.indexOf(':');
    if (dwukropek < 0) {
        ZapiszBufor(":", 1);
        ZapiszTxt(p_Nazwa);
    } else {
        ZapiszTxt(p_Nazwa.constData() + dwukropek, p_Nazwa.size() - dwukropek);
    }
}

// --- text -----------------------------------------------------------------------------

namespace {

uint32_t StronaKodowa(TTypKodowaniaXML p_Kodowanie)
{
    switch (p_Kodowanie) {
    case tkxUTF8: return CP_UTF8;
    case tkxISO88592: return CP_ISO8859_2;
    case tkxWin1251: return CP_WINDOWS1251;
    case tkxISO88591: return CP_ISO8859_1;
    default: return CP_WINDOWS1250;
    }
}

bool TylkoAscii(const char* p_Tekst, qsizetype p_Ile)
{
    for (qsizetype i = 0; i < p_Ile; ++i)
        if (uint8_t(p_Tekst[i]) >= 0x80)
            return false;
    return true;
}

bool TylkoAscii(const QString& p_Tekst)
{
    for (const QChar c : p_Tekst)
        if (c.unicode() >= 0x80)
            return false;
    return true;
}

}  // namespace

QByteArray TZapisywaczXML::Przekoduj(const QString& p_Tekst) const
{
    if (KodowanieXML == tkxUTF8)
        return p_Tekst.toUtf8();
    return UnicodeToCodePage(p_Tekst, StronaKodowa(KodowanieXML), '?');
}

void TZapisywaczXML::ZapiszZakodowane(const QByteArray& p_Bajty)
{
    SprawdzStrumien();
    const bool usunSterujace = TypZapisuXML == tzxCelina || TypZapisuXML == tzxOSOZ || TypZapisuXML == tzxECS;
    FRoboczy.resize(0);
    DopiszTekstXML(p_Bajty.constData(), p_Bajty.size(), Znormalizowany, usunSterujace, FRoboczy);
    ZapiszTxt(FRoboczy);
}

void TZapisywaczXML::ZapiszTekst(const QString& p_Tekst)
{
    if (p_Tekst.isEmpty())
        return;
    // ASCII is itself in every encoding of the writer.
    if (KodowanieXML != tkxUTF8 && !TylkoAscii(p_Tekst)) {
        ZapiszZakodowane(Przekoduj(p_Tekst));
        return;
    }
    // Converted and escaped in one pass: UTF-8 places no ASCII byte inside a
    // multi-byte character, so escaping the characters equals escaping the bytes.
    SprawdzStrumien();
    const bool usunSterujace = TypZapisuXML == tzxCelina || TypZapisuXML == tzxOSOZ || TypZapisuXML == tzxECS;
    FRoboczy.resize(0);
    DopiszTekstXMLUtf8(p_Tekst, Znormalizowany, usunSterujace, FRoboczy);
    ZapiszTxt(FRoboczy);
}

void TZapisywaczXML::ZapiszTekst(const QByteArray& p_Tekst)
{
    if (p_Tekst.isEmpty())
        return;
    switch (KodowanieXML) {
    case tkxUTF8:
        // ASCII is the same in Windows-1250 and UTF-8.
        ZapiszZakodowane(TylkoAscii(p_Tekst.constData(), p_Tekst.size()) ? p_Tekst
                                                                          : Win1250NaString(p_Tekst).toUtf8());
        break;
    case tkxISO88592: ZapiszZakodowane(Win1250NaISO88592(p_Tekst)); break;
    default: ZapiszZakodowane(p_Tekst); break;
    }
}

void TZapisywaczXML::ZapiszRef(TPole* p_Pole)
{
    const auto* pole = dynamic_cast<TOdbiorcaReferencji*>(p_Pole);
    TObiektBazowy* cel = pole ? pole->CelReferencji() : nullptr;
    if (!cel)
        return;
    const QString sciezka = cel->DajSciezkeDoSiebie(ZapObiekty.empty() ? nullptr : ZapObiekty.front());
    if (!sciezka.isEmpty())
        ZapiszTekst(StringNaWin1250(sciezka));
}

void TZapisywaczXML::ZapiszListeString(TStringList* p_Lista, const QByteArray& p_NazwaListy)
{
    const int32_t ile = p_Lista->Count();
    for (int32_t i = 0; i < ile; ++i) {
        if (i > 0)
            NowaLinia();
        const QString linia = p_Lista->Strings(i);
        ZapiszBufor("<", 1);
        ZapiszTxt(p_NazwaListy);
        switch (TypZapisuXML) {
        case tzxCelina:
        case tzxOSOZ: {
            ZapiszTxt(TypZapisuXML == tzxCelina ? QByteArrayLiteral(" PozId=\"") : QByteArrayLiteral(" ItemId=\""));
            char cyfry[16];
            const int ileCyfr = std::snprintf(cyfry, sizeof cyfry, "%d", i + 1);
            ZapiszBufor(cyfry, ileCyfr);
            ZapiszTxt(QByteArrayLiteral("\" Txt=\""));
            ZapiszTekst(linia);
            ZapiszTxt(QByteArrayLiteral("\"/>"));
            break;
        }
        case tzxECS:
            ZapiszTxt(QByteArrayLiteral(" Txt=\""));
            ZapiszTekst(linia);
            ZapiszTxt(QByteArrayLiteral("\"/>"));
            break;
        default:
            if (linia.isEmpty()) {
                ZapiszBufor("/>", 2);
            } else {
                ZapiszBufor(">", 1);
                ZapiszTekst(linia);
                ZapiszBufor("</", 2);
                ZapiszTxt(p_NazwaListy);
                ZapiszBufor(">", 1);
            }
            break;
        }
    }
}

void TZapisywaczXML::ZapiszListeWideString(TStringList* p_Lista, const QByteArray& p_NazwaListy)
{
    ZapiszListeString(p_Lista, p_NazwaListy);
}
