// The file container of TObiektBazowy (ZapiszWPliku / WczytajZPliku) and the resource
// constants (WczytajStalaRES).
//
// Layout: [resource header (form 3) | EF BB BF (form 0 without 0x100) and the
// identifier (forms 0, 1)] then the form's bytes, zlib-compressed with 0x80 and then
// Blowfish-encrypted with 0x40.
//
// A container comes from outside and is trusted in nothing: a short prefix is a wrong
// prefix, the prefix is read without going back, nothing asks a decompressing stream
// for its size, and the encrypted rest is taken in pieces as it arrives.
#include "foundation/cipher.h"
#include "objectmodel/core/library_exceptions.h"
#include "objectmodel/core/object_base.h"
#include "objectmodel/core/value_text.h"
#include "objectmodel/readers_writers/binary_form.h"
#include "objectmodel/forms/entry_point_files.h"
#include "objectmodel/readers_writers/text_form.h"
#include "objectmodel/readers_writers/xml_writer.h"
#include "platform/rtl/format.h"
#include "platform/rtl/resources.h"
#include "platform/rtl/streams.h"

#include <QFileInfo>
#include <QtEndian>
#include <algorithm>
#include <cstring>
#include <memory>

namespace {

constexpr int16_t OpcjaXMLWierszowy = 0x10;
constexpr int16_t OpcjaWszystkichPol = 0x20;
constexpr int16_t OpcjaSzyfrowania = 0x40;
constexpr int16_t OpcjaKompresji = 0x80;
constexpr int32_t MaskaFormy = 0xFE0F;
constexpr int32_t MaskaOpcjiZapisu = 0x1F0;
// Pieces in which payloads are buffered and copied.
constexpr int32_t Porcja = 65536;
const QByteArray ZnacznikUTF8 = QByteArrayLiteral("\xEF\xBB\xBF");

// 0 binary, 1 text, 2 XML, 3 text in a resource file; anything else has no payload.
int32_t Forma(int16_t p_TypZapisu)
{
    return int32_t(uint16_t(p_TypZapisu)) & MaskaFormy;
}

// The resource-file header of one RCDATA resource: 0xFF, the type 10 as a 16-bit word,
// the name in upper case ended by a zero byte (at most 63 bytes), the memory flags
// 0x1030 and the data size as 32 bits; numbers little-endian. Answers where the data
// begin.
int64_t ZapiszNaglowekZasobu(TStream* p_Strumien, const QString& p_Nazwa)
{
    QByteArray naglowek;
    naglowek += char(0xFF);
    naglowek += char(RT_RCDATA & 0xFF);
    naglowek += char(RT_RCDATA >> 8);
    naglowek += StringNaWin1250(p_Nazwa.toUpper()).left(63).split('\0').first();
    naglowek += '\0';
    naglowek += QByteArrayLiteral("\x30\x10\0\0\0\0");
    p_Strumien->WriteBuffer(naglowek.constData(), int32_t(naglowek.size()));
    return p_Strumien->Position();
}

// The data size into the header, once the data are written.
void PoprawNaglowekZasobu(TStream* p_Strumien, int64_t p_PoczatekDanych)
{
    const int64_t koniec = p_Strumien->Position();
    const int64_t rozmiar = koniec - p_PoczatekDanych;
    if (rozmiar > int64_t(UINT32_MAX))
        throw EWriteError(QStringLiteral("Stream write error"));
    char bajty[4];
    qToLittleEndian(uint32_t(rozmiar), bajty);
    p_Strumien->SetPosition(p_PoczatekDanych - 4);
    p_Strumien->WriteBuffer(bajty, 4);
    p_Strumien->SetPosition(koniec);
}

// Reads the header up to the data, byte by byte: the stream need not go back.
void WczytajNaglowekZasobu(TStream* p_Strumien)
{
    const auto blad = [] { throw EReadError(QStringLiteral("Invalid stream format")); };
    char poczatek[3];
    if (p_Strumien->Read(poczatek, 3) != 3 || uint8_t(poczatek[0]) != 0xFF ||
        qFromLittleEndian<uint16_t>(poczatek + 1) != RT_RCDATA)
        blad();
    char c = 1;
    for (int i = 0; c != 0; ++i)
        if (i > 63 || p_Strumien->Read(&c, 1) != 1)
            blad();
    char reszta[6];
    if (p_Strumien->Read(reszta, 6) != 6)
        blad();
}

// What is left of the stream, in pieces (the stream need not tell its size).
void KopiujReszte(TStream* p_Zrodlo, TMemoryStream& p_Cel)
{
    QByteArray porcja(Porcja, Qt::Uninitialized);
    for (;;) {
        const int32_t ile = p_Zrodlo->Read(porcja.data(), Porcja);
        if (ile <= 0)
            break;
        p_Cel.WriteBuffer(porcja.constData(), ile);
    }
    p_Cel.SetPosition(0);
}

void ZapiszWPorcjach(TMemoryStream& p_Zrodlo, TStream* p_Cel)
{
    const char* dane = p_Zrodlo.Memory();
    for (int64_t zostalo = p_Zrodlo.Size(); zostalo > 0;) {
        const int32_t ile = int32_t(std::min<int64_t>(zostalo, Porcja));
        p_Cel->WriteBuffer(dane, ile);
        dane += ile;
        zostalo -= ile;
    }
}

// Reads its source in large pieces and hands them out in small ones: the forms read a
// few bytes at a time, which a decompressing stream serves slowly. It goes
// forwards only and reads ahead, so it stands only in front of a source that is read
// to its end.
class TBuforOdczytu : public TStream {
public:
    explicit TBuforOdczytu(TStream& p_Zrodlo) : FZrodlo(p_Zrodlo), FBufor(Porcja, Qt::Uninitialized) {}

    int32_t Read(void* buffer, int32_t count) override
    {
        auto* cel = static_cast<char*>(buffer);
        int32_t dane = 0;
        while (dane < count) {
            if (FPoz == FKoniec) {
                // A large request goes straight through.
                if (count - dane >= Porcja) {
                    dane += std::max(0, FZrodlo.Read(cel + dane, count - dane));
                    break;
                }
                FKoniec = std::max(0, FZrodlo.Read(FBufor.data(), Porcja));
                FPoz = 0;
                if (FKoniec == 0)
                    break;
            }
            const int32_t ile = std::min(count - dane, FKoniec - FPoz);
            std::memcpy(cel + dane, FBufor.constData() + FPoz, size_t(ile));
            FPoz += ile;
            dane += ile;
        }
        FPozycja += dane;
        return dane;
    }
    int32_t Write(const void*, int32_t) override { throw EStreamError(QStringLiteral("Stream write error")); }
    // Answers the position; moving is not possible.
    int64_t Seek(int64_t Offset, TSeekOrigin Origin) override
    {
        if (Offset != 0 || Origin != TSeekOrigin::soCurrent)
            throw EStreamError(QStringLiteral("Unexpected call to Seek method"));
        return FPozycja;
    }

private:
    TStream& FZrodlo;
    QByteArray FBufor;
    int32_t FPoz = 0;
    int32_t FKoniec = 0;
    int64_t FPozycja = 0;
};

}  // namespace

void TObiektBazowy::ZapiszWPliku(const QString& p_NazwaPliku, const QString& p_Identyfikator, int16_t p_TypZapisu,
                                 const QString& p_SzablonXSL, const QByteArray& p_Haslo, TStream* p_Plik)
{
    const int32_t forma = Forma(p_TypZapisu);
    // A file named here is made whole in memory, then written beside the target and
    // renamed over it.
    TMemoryStream calyPlik;
    TStream* plik = p_Plik ? p_Plik : &calyPlik;
    try {
        if (forma > 3)
            throw QVException(Format(QStringLiteral("Nieznana forma zapisu pliku (%d)"), {forma}));
        int64_t poczatekZasobu = 0;
        if (forma == 3) {
            poczatekZasobu = ZapiszNaglowekZasobu(plik, p_Identyfikator);
        } else if (forma != 2 && !p_Identyfikator.isEmpty()) {
            if (forma == 0 && !(p_TypZapisu & OpcjaZapisuWin1250))
                plik->WriteBuffer(ZnacznikUTF8.constData(), int32_t(ZnacznikUTF8.size()));
            const QByteArray id = StringNaWin1250(p_Identyfikator);
            plik->WriteBuffer(id.constData(), int32_t(id.size()));
        }

        TMemoryStream doZaszyfrowania;
        TStream* cel = (p_TypZapisu & OpcjaSzyfrowania) ? &doZaszyfrowania : plik;
        std::unique_ptr<TCompressionStream> kompresja;
        std::unique_ptr<TBuforZapisu> bufor;
        if (p_TypZapisu & OpcjaKompresji) {
            kompresja = std::make_unique<TCompressionStream>(TCompressionLevel::clMax, *cel);
            // The forms write in small pieces; zlib takes them in large ones.
            bufor = std::make_unique<TBuforZapisu>(kompresja.get(), Porcja);
            cel = bufor.get();
        }
        const bool wszystkie = p_TypZapisu & OpcjaWszystkichPol;
        const int16_t opcje = int16_t(p_TypZapisu & MaskaOpcjiZapisu);
        if (forma == 0) {
            TZapisywaczDanych zapisywacz;
            zapisywacz.ZapisWszystkichPol = wszystkie;
            zapisywacz.OpcjeZapisu = opcje;
            WykonajZapisCalosci(cel, &zapisywacz);
        } else if (forma == 2) {
            TZapisywaczXML zapisywacz(cel);
            zapisywacz.SzablonXSL = p_SzablonXSL;
            if (p_TypZapisu & OpcjaXMLWierszowy)
                zapisywacz.TypZapisuXML = tzxWierszowy;
            zapisywacz.ZapisWszystkichPol = wszystkie;
            zapisywacz.OpcjeZapisu = opcje;
            WykonajZapisDokumentuXML(&zapisywacz);
            zapisywacz.Flush();
        } else {
            TZapisywaczTekstu zapisywacz(cel);
            zapisywacz.ZapisWszystkichPol = wszystkie;
            zapisywacz.OpcjeZapisu = opcje;
            WykonajZapisCalosciTekstowy(&zapisywacz);
            zapisywacz.Flush();
        }
        if (bufor) {
            bufor->Flush();
            kompresja->Finish();
        }
        if (p_TypZapisu & OpcjaSzyfrowania) {
            EncryptStreamWithKey(doZaszyfrowania, p_Haslo);
            ZapiszWPorcjach(doZaszyfrowania, plik);
        }
        if (forma == 3)
            PoprawNaglowekZasobu(plik, poczatekZasobu);
        // A given file stream holds the last bytes back: a failure to write them shows here.
        plik->Flush();
    } catch (Exception& e) {
        e.SetMessage(Format(QStringLiteral("Błąd zapisu pliku %s:\r%s"), {p_NazwaPliku, e.Message()}));
        throw;
    }
    if (!p_Plik)
        ZapiszPlikWCalosci(p_NazwaPliku, calyPlik.TakeBytes(), QFileInfo(p_NazwaPliku).absoluteFilePath());
}

void TObiektBazowy::WczytajZPliku(const QString& p_NazwaPliku, const QString& p_Identyfikator, int16_t p_TypZapisu,
                                  const QByteArray& p_Haslo, TStream* p_Plik, TTypKodowaniaXML p_TypKodowania)
{
    std::unique_ptr<TFileStream> wlasnyPlik;
    TStream* plik = p_Plik;
    if (!plik) {
        wlasnyPlik = OtworzPlikDoOdczytu(p_NazwaPliku);
        plik = wlasnyPlik.get();
    }
    const int32_t forma = Forma(p_TypZapisu);
    try {
        bool ansi = p_TypZapisu & OpcjaZapisuWin1250;
        if (forma == 3) {
            WczytajNaglowekZasobu(plik);
        } else if (forma != 2 && !p_Identyfikator.isEmpty()) {
            const QByteArray oczekiwany = StringNaWin1250(p_Identyfikator);
            QByteArray przeczytany;
            if (forma == 0) {
                // Byte by byte, so that nothing has to be given back: the bytes that turn
                // out not to be the mark begin the identifier.
                for (const char z : ZnacznikUTF8) {
                    char c;
                    if (plik->Read(&c, 1) != 1)
                        break;
                    przeczytany += c;
                    if (c != z)
                        break;
                }
                ansi = przeczytany != ZnacznikUTF8;
                if (!ansi)
                    przeczytany.clear();
            }
            if (przeczytany.size() < oczekiwany.size()) {
                QByteArray reszta(oczekiwany.size() - przeczytany.size(), Qt::Uninitialized);
                reszta.truncate(std::max(0, plik->Read(reszta.data(), int32_t(reszta.size()))));
                przeczytany += reszta;
            }
            if (przeczytany != oczekiwany)
                throw QVException(Format(QStringLiteral("Niewłaściwy typ pliku: \"%s\" zamiast \"%s\""),
                                         {Win1250NaString(przeczytany), p_Identyfikator}));
        }

        TStream* zrodlo = plik;
        TMemoryStream odszyfrowane;
        if (p_TypZapisu & OpcjaSzyfrowania) {
            KopiujReszte(plik, odszyfrowane);
            // Encryption gives whole 8-byte blocks; anything else is not ours to decrypt.
            if (odszyfrowane.Size() % 8 != 0)
                throw QVException(Format(QStringLiteral("Niewłaściwa długość danych zaszyfrowanych (%d)"),
                                         {odszyfrowane.Size()}));
            DecryptStreamWithKey(odszyfrowane, p_Haslo);
            odszyfrowane.SetPosition(0);
            zrodlo = &odszyfrowane;
        }
        std::unique_ptr<TDecompressionStream> dekompresja;
        if (p_TypZapisu & OpcjaKompresji) {
            dekompresja = std::make_unique<TDecompressionStream>(*zrodlo);
            zrodlo = dekompresja.get();
        }
        // The XML reader takes large pieces itself (and names the position in a file); a
        // file stream reads ahead in blocks of its own.
        std::unique_ptr<TBuforOdczytu> bufor;
        if (forma != 2 && dekompresja) {
            bufor = std::make_unique<TBuforOdczytu>(*zrodlo);
            zrodlo = bufor.get();
        }
        switch (forma) {
        case 0: WykonajOdczytCalosci(zrodlo, ansi); break;
        case 1:
        case 3: WczytajTekstowo(zrodlo, nullptr); break;
        case 2: WczytajZPlikuXML(p_NazwaPliku, tzxDomyslny, zrodlo, p_TypKodowania); break;
        default: break;
        }
    } catch (Exception& e) {
        e.SetMessage(Format(QStringLiteral("Błąd odczytu pliku %s:\r%s"), {p_NazwaPliku, e.Message()}));
        throw;
    }
}

void TObiektBazowy::WczytajStalaRES(const QString& p_NazwaStalej, uintptr_t)
{
    TResourceStream zasob(p_NazwaStalej, RT_RCDATA);
    TDecompressionStream strumien(zasob);
    WczytajTekstowo(&strumien, nullptr);
}
