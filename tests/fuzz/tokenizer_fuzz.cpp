// Fuzz target: the tokenizer alone. The first byte: bit 0 the XML mode, bits 1-2 how it
// is read (0 by tokens, 1 character by character, 2 and 3 mixed as the XML reader does:
// after a '<' the text up to '>' and that character, else the next token). The rest is
// the input. Each input is read with several buffer sizes and streams that hand out
// few bytes at a time; every reading must give the same stream of tokens, texts, lines,
// positions and errors, and reading character by character gives back the rest of the
// input after the first token.
#include "objectmodel/readers_writers/parser.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/streams.h"
#include "tests/fuzz/fuzz_records.h"

#include <QByteArray>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

// Hands out at most FPorcja bytes per read; moves anywhere.
class TStrumienPorcjami : public TStream {
public:
    TStrumienPorcjami(const QByteArray& p_Bajty, int32_t p_Porcja) : FBajty(p_Bajty), FPorcja(p_Porcja) {}
    int32_t Read(void* buffer, int32_t count) override
    {
        const int64_t ile = std::max<int64_t>(0, std::min<int64_t>({count, FPorcja, FBajty.size() - FPoz}));
        std::memcpy(buffer, FBajty.constData() + FPoz, size_t(ile));
        FPoz += ile;
        return int32_t(ile);
    }
    int32_t Write(const void*, int32_t) override { return 0; }
    int64_t Seek(int64_t offset, TSeekOrigin origin) override
    {
        const int64_t od = origin == TSeekOrigin::soBeginning ? 0 : origin == TSeekOrigin::soCurrent ? FPoz : FBajty.size();
        FPoz = std::clamp<int64_t>(od + offset, 0, FBajty.size());
        return FPoz;
    }

private:
    QByteArray FBajty;
    int32_t FPorcja;
    int64_t FPoz = 0;
};

void Dopisz(QByteArray& p_Zapis, const QByteArray& p_Co)
{
    p_Zapis += QByteArray::number(p_Co.size());
    p_Zapis += ':';
    p_Zapis += p_Co;
}

void DopiszToken(QByteArray& p_Zapis, TQVParser& p)
{
    p_Zapis += 'T';
    p_Zapis += QByteArray::number(uint8_t(p.Token()));
    p_Zapis += ',';
    p_Zapis += QByteArray::number(p.SourceLine());
    p_Zapis += ',';
    p_Zapis += QByteArray::number(p.SourcePos());
    p_Zapis += ',';
    Dopisz(p_Zapis, p.TokenString());
    if (p.Token() == toInteger) {
        try {
            p_Zapis += "=" + QByteArray::number(qlonglong(p.TokenInt()));
        } catch (const Exception& e) {
            p_Zapis += "!" + e.Message().toUtf8();
        }
    }
    p_Zapis += '\n';
}

// The record of one reading: every step's result, and the error that ended it.
QByteArray Czytaj(const QByteArray& p_Wejscie, bool p_XML, int p_Sposob, int32_t p_Bufor, int32_t p_Porcja,
                  QByteArray* p_Znaki)
{
    TStrumienPorcjami strumien(p_Wejscie, p_Porcja);
    QByteArray zapis;
    // Every step consumes at least one byte of the input, or ends it.
    const int64_t limit = 2 * int64_t(p_Wejscie.size()) + 8;
    try {
        TQVParser p(&strumien, p_Bufor);
        p.SetXMLMode(p_XML);
        if (p_Sposob == 1) {
            for (int64_t i = 0; i < limit; ++i) {
                const char c = p.ReadNextChar();
                if (p_Znaki)
                    *p_Znaki += c;
                zapis += c;
                zapis += QByteArray::number(p.SourceLine());
            }
            fuzz::Blad("more characters than the input holds");
        }
        DopiszToken(zapis, p);
        for (int64_t i = 0; p.Token() != toEOF; ++i) {
            if (i > limit)
                fuzz::Blad("more tokens than the input can hold");
            if (p_Sposob >= 2 && p.Token() == '<') {
                zapis += "<";
                Dopisz(zapis, p.ReadTextUpTo('>'));
                zapis += p.ReadNextChar();
                zapis += QByteArray::number(p.SourceLine());
                zapis += p.WasEndOfLine() ? "L" : "l";
            }
            p.NextToken();
            DopiszToken(zapis, p);
        }
    } catch (const EAbstractError& e) {
        fuzz::Blad(e.what());
    } catch (const Exception& e) {
        zapis += "!" + QByteArray(e.ClassName()) + ":" + e.Message().toUtf8();
    }
    return zapis;
}

struct TUklad {
    int32_t Bufor;
    int32_t Porcja;
};
// The last one, a buffer larger than any input, is the reference.
constexpr TUklad Uklady[] = {{16, 1}, {17, 7}, {64, 1 << 30}, {QVParserBufSize, 1 << 30}};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const bool xml = (data[0] & 1) != 0;
    const int sposob = (data[0] >> 1) & 3;
    const QByteArray wejscie(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));

    QByteArray znaki;
    const TUklad& wzor = Uklady[std::size(Uklady) - 1];
    const QByteArray oczekiwany = Czytaj(wejscie, xml, sposob, wzor.Bufor, wzor.Porcja, &znaki);
    // The first token is read on creation; the characters are the rest of the input.
    if (sposob == 1 && !wejscie.contains('\0') && !wejscie.endsWith(znaki))
        fuzz::Blad("reading by characters does not give the input back", wejscie, znaki);
    for (size_t i = 0; i + 1 < std::size(Uklady); ++i) {
        const QByteArray zapis = Czytaj(wejscie, xml, sposob, Uklady[i].Bufor, Uklady[i].Porcja, nullptr);
        if (zapis != oczekiwany)
            fuzz::Blad("the buffer size changes what is read", oczekiwany, zapis);
    }
    return 0;
}
