/*
 * Writes and reads the text form. The writer sends every byte through ZapiszBufor to Strumien,
 * which for a file stream is a TBuforZapisu owned by the writer. NowaLinia begins each line with
 * CR LF and the indentation, and ZapiszCytowane splits long strings into quoted pieces joined by "
 * +". The reader owns a TQVParser over its stream and rejoins those pieces in WczytajTekstAnsi.
 * References are written as 1-based positions in the sorted list of objects being written.
 */
#include "objectmodel/readers_writers/text_form.h"

#include "objectmodel/core/field_base.h"
#include "objectmodel/core/object_base.h"
#include "objectmodel/readers_writers/parser.h"
#include "objectmodel/core/value_text.h"
#include "platform/rtl/format.h"
#include "platform/rtl/streams.h"

#include <QStringDecoder>
#include <climits>

TAVRIX_DEFINE_CLASS(TZapisywaczTekstu, "TypyPolBazowe")
TAVRIX_DEFINE_CLASS(TOdczytywaczTekstu, "TypyPolBazowe")

TFunPoprzTypPolaNr FunPoprzTypPolaNr = nullptr;
TFunPoleByloTekstowe FunPoleByloTekstowe = nullptr;

// --- writer ------------------------------------------------------------------------------

TZapisywaczTekstu::TZapisywaczTekstu(TStream* AStream) : Strumien(AStream)
{
    // Only a file stream is buffered. Strumien then points at the buffer, so all later output
    // passes through it, and the destructor must free it.
    if (dynamic_cast<TFileStream*>(AStream)) {
        BuforZapisu = new TBuforZapisu(AStream, RozmiarBuforaZapisuTekstu);
        Strumien = BuforZapisu;
    }
}

TZapisywaczTekstu::~TZapisywaczTekstu()
{
    FreeAndNil(BuforZapisu);
}

void TZapisywaczTekstu::Flush()
{
    // Through the buffer, when there is one, down to the file.
    if (Strumien)
        Strumien->Flush();
}

void TZapisywaczTekstu::ZwiekszAkapit()
{
    Akapit = static_cast<int16_t>(Akapit + RozmAkapitu);
}

void TZapisywaczTekstu::ZmniejszAkapit()
{
    Akapit = static_cast<int16_t>(Akapit - RozmAkapitu);
}

void TZapisywaczTekstu::ZapiszAkapit()
{
    if (PominAkapity || Akapit <= 0)
        return;
    // The cached run is rebuilt when it is too short or when ZnakAkapitu has changed since it was
    // built. It never shrinks here, so with 8 cached spaces and Akapit 4 only the first 4 are
    // written.
    if (AkapitStr.size() < Akapit || (!AkapitStr.isEmpty() && AkapitStr[0] != ZnakAkapitu))
        AkapitStr = QByteArray(std::max<qsizetype>(Akapit, AkapitStr.size()), ZnakAkapitu);
    ZapiszBufor(AkapitStr.constData(), Akapit);
}

void TZapisywaczTekstu::NowaLinia()
{
    if (PominKonceLinii)
        return;
    // Lines are started rather than ended: a caller writes NowaLinia before a line's text, as
    // ZapiszLinie does.
    ZapiszBufor("\r\n", 2);
    ZapiszAkapit();
}

void TZapisywaczTekstu::ZapiszTxt(const QByteArray& p_Tekst)
{
    ZapiszBufor(p_Tekst.constData(), static_cast<int32_t>(p_Tekst.size()));
}

void TZapisywaczTekstu::ZapiszTxt(const QByteArray& p_Maska, std::initializer_list<FormatArg> p_Args)
{
    ZapiszTxt(StringNaWin1250(Format(Win1250NaString(p_Maska), p_Args)));
}

void TZapisywaczTekstu::ZapiszLinie(const QByteArray& p_Tekst)
{
    NowaLinia();
    ZapiszTxt(p_Tekst);
}

void TZapisywaczTekstu::ZapiszLinie(const QByteArray& p_Maska, std::initializer_list<FormatArg> p_Args)
{
    NowaLinia();
    ZapiszTxt(p_Maska, p_Args);
}

void TZapisywaczTekstu::ZapiszTekst(const QByteArray& p_Tekst)
{
    ZapiszCytowane(p_Tekst, '\'');
}

void TZapisywaczTekstu::ZapiszTekst(const QString& p_Tekst)
{
    ZapiszCytowane(p_Tekst.toUtf8(), '"');
}

void TZapisywaczTekstu::ZapiszCytowane(const QByteArray& p_Bajty, char q)
{
    if (p_Bajty.isEmpty()) {
        const char puste[2] = {q, q};
        ZapiszBufor(puste, 2);
        return;
    }
    // With PominKonceLinii the budget is INT_MAX, so a string is never split; NowaLinia would
    // write nothing anyway.
    const int64_t budzet = PominKonceLinii ? INT_MAX : BudzetLiniiTekstu;
    const qsizetype n = p_Bajty.size();
    const char* b = p_Bajty.constData();
    // Continuation lines of the string are indented one step further; ZmniejszAkapit at the end
    // restores the indentation.
    ZwiekszAkapit();
    if (n > budzet)
        NowaLinia();
    int64_t zostalo = budzet;
    qsizetype i = 0;
    while (i < n) {
        const uint8_t c = static_cast<uint8_t>(b[i]);
        // A control byte or the quote character stands outside quotes as #code. It is charged as 4
        // budget characters whatever its digit count: byte 10 writes #10.
        if (c < 32 || c == static_cast<uint8_t>(q)) {
            ZapiszTxt("#" + QByteArray::number(c));
            zostalo -= 4;
            ++i;
        } else {
            qsizetype j = i;
            // The run always holds at least one byte, because the budget is reset below before it
            // can reach zero with bytes left. Bytes from 128 up pass unchanged.
            while (j < n && static_cast<uint8_t>(b[j]) >= 32 && b[j] != q && j - i < zostalo)
                ++j;
            ZapiszBufor(&q, 1);
            ZapiszBufor(b + i, static_cast<int32_t>(j - i));
            ZapiszBufor(&q, 1);
            zostalo -= j - i;
            i = j;
        }
        // With budget 4096, 10000 printable bytes are written as pieces of 4096, 4096 and 1808
        // bytes. Each piece except the last is followed by " +" and a new line.
        if (zostalo <= 0 && i < n) {
            ZapiszBufor(" +", 2);
            NowaLinia();
            zostalo = budzet;
        }
    }
    ZmniejszAkapit();
}

void TZapisywaczTekstu::ZapiszObiekt(TObiektBazowy* p_Obiekt, const QByteArray& p_NazwaPola)
{
    // The objects of the write are collected and sorted before anything is written, so ZapiszRef
    // can find each target's position.
    p_Obiekt->DajObiektyDoZapisu(this);
    SortujListe();
    if (p_NazwaPola.isEmpty())
        ZapiszTxt("object " + NazwaKlasyObiektu(p_Obiekt));
    else
        ZapiszTxt(p_NazwaPola);
    p_Obiekt->WykonajZapisTekstowy(this);
    NowaLinia();
    ZapiszTxt(QByteArrayLiteral("end"));
}

void TZapisywaczTekstu::ZapiszRef(TPole* p_Pole)
{
    const TOdbiorcaReferencji* pole = dynamic_cast<TOdbiorcaReferencji*>(p_Pole);
    if (!pole)
        return;
    int32_t gdzie = -1;
    // Position 0 is written as 1. A target outside the write writes nothing at all.
    if (PodlegaZapisowi(pole->CelReferencji(), gdzie))
        ZapiszTxt(QByteArray::number(static_cast<int64_t>(gdzie) + 1));
}

// --- reader ------------------------------------------------------------------------------

TOdczytywaczTekstu::TOdczytywaczTekstu(TStream* AStream) : Strumien(AStream)
{
    Parser = NewObject<TQVParser>(AStream);
}

TOdczytywaczTekstu::~TOdczytywaczTekstu()
{
    FreeAndNil(Parser);
}

QByteArray TOdczytywaczTekstu::WczytajTekstAnsi()
{
    // Both a UTF-8 ("...") and an 8-bit ('...') token are accepted, and their bytes are kept as
    // they are.
    auto wezTekst = [this]() {
        if (Parser->Token() != toWString)
            Parser->CheckToken(toString);
    };
    wezTekst();
    QByteArray wynik = Parser->TokenString();
    // A '+' is followed by the next piece: one NextToken passes the '+', and the loop's NextToken
    // then looks for another '+'.
    while (Parser->NextToken() == '+') {
        Parser->NextToken();
        wezTekst();
        const qsizetype potrzeba = wynik.size() + Parser->TokenStringLength();
        if (potrzeba > wynik.capacity()) {
            // Fourfold while small, then by 1 MB, at least to what is needed.
            qsizetype nowa = wynik.capacity() <= 262144 ? wynik.capacity() * 4 : wynik.capacity() + 1048576;
            wynik.reserve(std::max(nowa, potrzeba));
        }
        wynik.append(Parser->TokenString());
    }
    wynik.squeeze();
    return wynik;
}

QString TOdczytywaczTekstu::WczytajTekst()
{
    return Win1250NaString(WczytajTekstAnsi());
}

void TOdczytywaczTekstu::WczytajRef(TPole* Pole)
{
    Parser->CheckToken(toInteger);
    ZapamietajRef(Pole, Parser->TokenInt());
    Parser->NextToken();
}

QString TOdczytywaczTekstu::DekodujTrescUTF8(const QByteArray& p_Bajty) const
{
    // Invalid UTF-8 empties the result, and a non-empty input then falls back to Windows-1250. An
    // empty input stays empty.
    QStringDecoder dekoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString tekst = dekoder.decode(p_Bajty);
    if (dekoder.hasError())
        tekst.clear();
    if (tekst.isEmpty() && !p_Bajty.isEmpty())
        return Win1250NaString(p_Bajty);
    return tekst;
}

void TOdczytywaczTekstu::BladZaglebienia()
{
    Parser->ErrorFmt(QStringLiteral("przekroczono dopuszczalne zagnieżdżenie obiektów (%d)"), {MaksZaglebienie});
}
