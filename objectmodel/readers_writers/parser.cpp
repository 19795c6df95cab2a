/*
 * Turns the bytes of a TStream into tokens (symbols, integers, floats, quoted strings and single
 * characters) for the text form, and in an XML mode for XML text. The bytes sit in a buffer that
 * can grow, and every position is an offset into it; FOrigin is the stream offset of byte 0.
 * ReadBuffer drops the bytes no live position needs, moves the rest down, shifts each live offset
 * by the same amount and refills. A zero byte always follows the bytes read, so a scanner that
 * meets a zero calls ZeroByteAt, which tells a refill from a zero in the input. Errors throw
 * EQVParserError with the line and column of the current token.
 */
#include "objectmodel/readers_writers/parser.h"

#include "objectmodel/core/library_exceptions.h"
#include "objectmodel/core/value_text.h"
#include "platform/rtl/number_text.h"
#include "platform/rtl/streams.h"

#include <algorithm>
#include <cstring>

TAVRIX_DEFINE_CLASS(TQVParser, "TypyPolBazowe")

bool TekstCalkowityParsera(const QByteArray& p_Tekst, int p_Bity, int64_t& p_Wartosc)
{
    // The run-time library's conversion also reads "x1" and "0x1" as hexadecimal; the
    // tokenizer's integers are decimal or '$' hexadecimal only.
    qsizetype i = 0;
    while (i < p_Tekst.size() && p_Tekst[i] == ' ')
        ++i;
    if (i < p_Tekst.size() && (p_Tekst[i] == '+' || p_Tekst[i] == '-'))
        ++i;
    // A '0' is rejected only when an 'x' follows it: "012" goes on to the conversion, while "0x1",
    // "-x1" and "x1" return false.
    if (i < p_Tekst.size() && (p_Tekst[i] == 'x' || p_Tekst[i] == 'X' || p_Tekst[i] == '0')) {
        const bool x = p_Tekst[i] != '0' || (i + 1 < p_Tekst.size() && (p_Tekst[i + 1] == 'x' || p_Tekst[i + 1] == 'X'));
        if (x)
            return false;
    }
    const QString tekst = QString::fromLatin1(p_Tekst);
    // For 32 bits the value is read into an int32_t and then widened, so the 64-bit conversion is
    // used only when p_Bity is not 32.
    if (p_Bity == 32) {
        int32_t v = 0;
        if (!TryStrToInt(tekst, v))
            return false;
        p_Wartosc = v;
        return true;
    }
    return TryStrToInt64(tekst, p_Wartosc);
}

namespace {

bool JestLitera(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

bool JestCyfra(char c)
{
    return c >= '0' && c <= '9';
}

bool JestHex(char c)
{
    return JestCyfra(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

// Called only after JestHex has accepted c, so the last branch sees only 'a'..'f'.
int WartoscHex(char c)
{
    if (JestCyfra(c))
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return c - 'a' + 10;
}

// Eight bytes at a time, for long runs of blanks.
constexpr uint64_t KazdyBajt(uint8_t b)
{
    // The product repeats b in each of the eight bytes, e.g. KazdyBajt(0x80) is
    // 0x8080808080808080.
    return 0x0101010101010101ull * b;
}

// Whether each of the eight bytes is a blank (1..32).
bool SameBiale(uint64_t x)
{
    // zero sets a byte's top bit where the byte is 0. ponad sets it where the byte is 33 or more:
    // 32 + 95 is 127, but 33 + 95 is 128. Bytes of 0x80 and above already have that bit from x.
    // Any carry between bytes only adds bits once some byte is already flagged.
    const uint64_t zero = (x - KazdyBajt(1)) & ~x & KazdyBajt(0x80);
    const uint64_t ponad = ((x + KazdyBajt(127 - 32)) | x) & KazdyBajt(0x80);
    return (zero | ponad) == 0;
}

// How many of the eight bytes equal b: one bit per such byte, summed by the product into
// the top byte.
int IleBajtow(uint64_t x, uint8_t b)
{
    const uint64_t t = x ^ KazdyBajt(b);
    // t holds a zero byte exactly where x equals b. Adding 0x7F to the low seven bits sets the top
    // bit unless they are all zero, and no sum passes 0xFE, so no carry reaches the next byte.
    // After the complement, only the top bit of each zero byte of t is left.
    const uint64_t rowne = ~(((t & KazdyBajt(0x7F)) + KazdyBajt(0x7F)) | t | KazdyBajt(0x7F));
    // Each match leaves a 1 in the low bit of its byte. The product adds all eight bytes into the
    // top byte, so two '\n' among the eight give 2.
    return static_cast<int>(((rowne >> 7) * KazdyBajt(1)) >> 56);
}

bool JestGornyZnak(char c)
{
    // Bytes 0x80..0xFD count as letters of a name; 0xFE and 0xFF do not.
    const uint8_t b = static_cast<uint8_t>(c);
    return b >= 0x80 && b <= 0xFD;
}

// The Boolean words of the text form: "N" and "T".
bool JestSlowemLogicznym(const QByteArray& s, int64_t& wartosc)
{
    if (s == BooleanNaTekstAnsi(false)) {
        wartosc = 0;
        return true;
    }
    if (s == BooleanNaTekstAnsi(true)) {
        wartosc = 1;
        return true;
    }
    return false;
}

}  // namespace

TQVParser::TQVParser(TStream* Stream, int32_t p_RozmBufora) : FStream(Stream)
{
    // The buffer is never smaller than 16 bytes: a request for 4 gets 16.
    FBuffer.assign(static_cast<size_t>(std::max(p_RozmBufora, 16)), 0);
    // Reset reads the first token, so constructing a parser already reads from the stream.
    Reset();
}

TQVParser::~TQVParser()
{
    // Give back the bytes read ahead: the stream then stands at the current token.
    const int64_t nieuzyte = FSourceEnd - FTokenPtr;
    // Everything from the start of the current token to the end of the bytes read is sought back.
    // This is not done for a TDecompressionStream, and a failed seek is ignored.
    if (nieuzyte > 0 && FStream && !dynamic_cast<TDecompressionStream*>(FStream)) {
        try {
            FStream->Seek(-nieuzyte, TSeekOrigin::soCurrent);
        } catch (...) {
            // A stream that cannot go back stays where it is.
        }
    }
}

void TQVParser::Reset()
{
    FOrigin = 0;
    // With -1 as the last line break, a token on the first line at stream offset 0 is in column 0
    // - (-1) = 1.
    FOstatniLF = -1;
    FSourcePtr = 0;
    FSourceEnd = 0;
    FTokenPtr = 0;
    FStringPtr = Nil;
    P = S = Pocz = Nil;
    // With FSourceEnd at 0, this zero is the end-of-bytes marker, so the first scan refills the
    // buffer.
    FBuffer[0] = 0;
    FSourceLine = 1;
    FEndOfFile = false;
    FToken = toEOF;
    NextToken();
}

void TQVParser::ReadBuffer(bool AllowEOF)
{
    if (FEndOfFile) {
        if (!AllowEOF)
            Error(QStringLiteral("Nieoczekiwany koniec pliku"));
        return;
    }
    // Keep every byte from the oldest position still in use.
    int64_t najstarsza = FSourceEnd;
    // Positions set to Nil are not in use and do not hold bytes back.
    for (int64_t poz : {FSourcePtr, FTokenPtr, FStringPtr, P, S, Pocz})
        if (poz != Nil && poz < najstarsza)
            najstarsza = poz;
    if (najstarsza > 0) {
        // The last line break among the bytes dropped still places the columns.
        if (const void* lf = ::memrchr(FBuffer.data(), '\n', static_cast<size_t>(najstarsza)))
            FOstatniLF = FOrigin + (static_cast<const char*>(lf) - FBuffer.data());
        // FOrigin adds up every byte dropped; SourcePos and TokenColumn add it back to give stream
        // offsets.
        FOrigin += najstarsza;
        std::memmove(FBuffer.data(), FBuffer.data() + najstarsza, static_cast<size_t>(FSourceEnd - najstarsza));
        for (int64_t* poz : {&FSourcePtr, &FSourceEnd, &FTokenPtr, &FStringPtr, &P, &S, &Pocz})
            if (*poz != Nil)
                *poz -= najstarsza;
    }
    // A token that fills most of the buffer doubles it.
    const int64_t rozmiar = static_cast<int64_t>(FBuffer.size());
    // Grows when the kept bytes pass 80% of the buffer: with 16 bytes and 13 kept, 64 < 65, so the
    // buffer becomes 32.
    if (4 * rozmiar < 5 * FSourceEnd)
        FBuffer.resize(static_cast<size_t>(2 * rozmiar), 0);
    // One byte is always left for the zero that ends the bytes read.
    const int64_t miejsce = static_cast<int64_t>(FBuffer.size()) - 1 - FSourceEnd;
    const int32_t ile = static_cast<int32_t>(std::min<int64_t>(miejsce, INT32_MAX));
    const int32_t przeczytano = ile > 0 ? FStream->Read(FBuffer.data() + FSourceEnd, ile) : 0;
    // A negative count from Read adds nothing.
    FSourceEnd += std::max(przeczytano, 0);
    FBuffer[static_cast<size_t>(FSourceEnd)] = 0;
    // Only a read of no bytes ends the input. A short read that still returns bytes does not.
    if (przeczytano <= 0) {
        FEndOfFile = true;
        if (!AllowEOF)
            Error(QStringLiteral("Nieoczekiwany koniec pliku"));
    }
}

// pos at FSourceEnd is the marker, so the buffer is refilled. pos below it is a zero that came
// from the stream.
void TQVParser::ZeroByteAt(int64_t pos, bool AllowEOF)
{
    // Bytes read end in a zero byte; one before that end came from the input.
    if (pos < FSourceEnd) {
        if (FXMLMode)
            Error(QStringLiteral("Niedozwolony znak o kodzie 0"));
        // In the ordinary mode it ends the text: nothing after it is ever read, so the
        // rest of the stream is not read either (a file of zeros would be read whole).
        FEndOfFile = true;
        if (!AllowEOF)
            Error(QStringLiteral("Nieoczekiwany koniec pliku"));
        return;
    }
    ReadBuffer(AllowEOF);
}

// The count stops at INT32_MAX: at INT32_MAX - 1, adding 5 gives INT32_MAX.
void TQVParser::DodajLinie(int32_t p_Ile)
{
    // What is skipped is not kept, so a file may hold more lines than the count holds.
    FSourceLine = p_Ile > INT32_MAX - FSourceLine ? INT32_MAX : FSourceLine + p_Ile;
}

// Only LF counts a line, so CRLF counts once; CR alone only sets FWasEndOfLine.
void TQVParser::MinietyZnakTekstu(char c)
{
    if (c == '\n') {
        DodajLinie(1);
        FWasEndOfLine = true;
    } else if (c == '\r') {
        FWasEndOfLine = true;
    }
}

void TQVParser::SkipBlanks()
{
    for (;;) {
        // Blanks are the bytes 1..32; a file may hold nothing else.
        const char* const poczatek = FBuffer.data();
        const char* const koniec = poczatek + FSourceEnd;
        const char* p = poczatek + FSourcePtr;
        int32_t linie = 0;
        uint64_t osiem;
        // The fast path needs eight bytes before FSourceEnd and stops at the first word holding a
        // byte that is not a blank, so the end marker is never passed.
        while (koniec - p >= 8 && (std::memcpy(&osiem, p, 8), SameBiale(osiem))) {
            linie += IleBajtow(osiem, '\n');
            p += 8;
        }
        // Subtracting one as an unsigned byte maps 1..32 to 0..31 and a zero to 255, so the loop
        // stops at the marker.
        while (static_cast<uint8_t>(*p - 1) < 32) {
            linie += *p == '\n';
            ++p;
        }
        DodajLinie(linie);
        FSourcePtr = p - poczatek;
        // A byte that is not zero starts a token.
        if (*p != 0)
            return;
        // In XML a zero inside the input is an error raised by ZeroByteAt; FTokenPtr is moved
        // first so the column names that byte.
        if (FXMLMode && FSourcePtr < FSourceEnd) {
            FTokenPtr = FSourcePtr;   // the error names the zero byte's place
        } else if (FEndOfFile) {
            return;
        } else {
            // The blanks skipped belong to no token: the refill need not keep them (a
            // file of nothing but blanks would otherwise be kept whole).
            FTokenPtr = FSourcePtr;
        }
        // Blanks may run up to the end of the input. After a refill the loop scans the new bytes.
        ZeroByteAt(FSourcePtr, true);
    }
}

char TQVParser::NextToken()
{
    FStringPtr = Nil;
    SkipBlanks();
    // Setting P, S and Pocz to the token start keeps the whole token in the buffer across refills
    // while it is scanned.
    P = S = Pocz = FTokenPtr = FSourcePtr;
    const char c = At(P);
    char token;
    // A name starts with a letter, '_' or an upper byte. In XML mode it may also hold '-', '.',
    // ':' and upper bytes.
    if (JestLitera(c) || JestGornyZnak(c)) {
        ++P;
        for (;;) {
            const char d = At(P);
            if (JestLitera(d) || JestCyfra(d) ||
                (FXMLMode && (d == '-' || d == '.' || d == ':' || JestGornyZnak(d)))) {
                // A name may be at most MaksDlugoscNazwy bytes; one byte more raises the error.
                if (P - FTokenPtr >= MaksDlugoscNazwy)
                    ErrorFmt(QStringLiteral("Nazwa dłuższa niż %d bajtów"), {MaksDlugoscNazwy});
                ++P;
            } else if (d == 0 && (!FEndOfFile || (FXMLMode && P < FSourceEnd))) {
                ZeroByteAt(P, true);
            } else {
                break;
            }
        }
        token = toSymbol;
    } else if (c == '$') {
        ++P;
        for (;;) {
            const char d = At(P);
            if (JestHex(d))
                ++P;
            else if (d == 0 && (!FEndOfFile || (FXMLMode && P < FSourceEnd)))
                ZeroByteAt(P, true);
            else
                break;
        }
        token = toInteger;
    } else if (c == '-' || JestCyfra(c)) {
        token = ScanNumber();
    } else if (FXMLMode && c == '"') {
        ScanXMLText();
        token = toString;
    } else if (!FXMLMode && (c == '\'' || c == '"' || c == '#')) {
        ScanString();
        token = FToken;
    } else {
        // A single character; the end of input is token 0.
        token = c;
        if (c != 0)
            ++P;
    }
    FSourcePtr = P;
    P = S = Pocz = Nil;
    FToken = token;
    return FToken;
}

char TQVParser::ScanNumber()
{
    // If '-' is the last byte read, one more is read so the next byte can be checked for a digit.
    // P is an offset, so it stays valid when the buffer moves.
    if (At(P) == '-') {
        if (At(P + 1) == 0 && P + 1 == FSourceEnd && !FEndOfFile)
            ReadBuffer(true);
        if (!JestCyfra(At(P + 1))) {
            ++P;
            return '-';
        }
        ++P;
    }
    auto cyfry = [this](bool wykladnik) {
        for (;;) {
            const char d = At(P);
            if (JestCyfra(d) || (wykladnik && (d == 'E' || d == 'e' || d == '+' || d == '-')))
                ++P;
            else if (d == 0 && (!FEndOfFile || (FXMLMode && P < FSourceEnd)))
                ZeroByteAt(P, true);
            else
                return;
        }
    };
    cyfry(false);
    const char d = At(P);
    // After the first digits, a '.' or 'E' (or ',' in XML mode) makes a float, and digits, 'E',
    // 'e', '+' and '-' then follow in any order: "1.5e-3" is toFloat, "12" is toInteger.
    if (d == '.' || d == 'E' || d == 'e' || (FXMLMode && d == ',')) {
        ++P;
        cyfry(true);
        return toFloat;
    }
    return toInteger;
}

// Reads runs in quotes and #nnn codes joined together. The first quote decides the kind: ' gives
// toString and " gives toWString. 'It''s'#13 decodes to It's and byte 13. S starts at FTokenPtr,
// and each decoded byte uses at least one input byte.
void TQVParser::ScanString()
{
    // Decoded in place: S stores, P scans; S never passes P.
    char rodzaj = 0;
    auto zapisz = [this](char b) { FBuffer[static_cast<size_t>(S++)] = b; };
    for (;;) {
        const char c = At(P);
        if (c == '#') {
            ++P;
            uint32_t kod = 0;
            for (;;) {
                const char d = At(P);
                if (JestCyfra(d)) {
                    // Codes keep only the low byte at each step: #300 goes 3, 30, 300 & 0xFF = 44.
                    kod = (kod * 10 + static_cast<uint32_t>(d - '0')) & 0xFF;
                    ++P;
                } else if (d == 0 && !FEndOfFile) {
                    ZeroByteAt(P, true);
                } else {
                    break;
                }
            }
            zapisz(static_cast<char>(kod));
        } else if (c == '\'' || c == '"') {
            // After the first run, only the quote of that run's kind opens another run. The other
            // quote is stored as a plain byte.
            if (rodzaj != 0 && c != (rodzaj == toString ? '\'' : '"')) {
                // The other quote after the first run stands for itself.
                zapisz(c);
                ++P;
                continue;
            }
            if (rodzaj == 0)
                rodzaj = c == '\'' ? toString : toWString;
            const char q = c;
            ++P;
            // Pocz holds the run's start in the buffer during any refill.
            Pocz = P;
            for (;;) {
                const char d = At(P);
                if (d == 0) {
                    // A string still open when the input ends raises the end-of-file error.
                    ZeroByteAt(P, false);
                    continue;
                }
                if (d == '\r' || d == '\n')
                    Error(QStringLiteral("Nieprawidłowa stała tekstowa"));
                if (d == q) {
                    // The byte after a quote is read before it is tested, so a doubled quote split
                    // by the end of the bytes read is still found.
                    if (At(P + 1) == 0 && P + 1 == FSourceEnd && !FEndOfFile)
                        ReadBuffer(true);
                    if (At(P + 1) == q) {
                        zapisz(q);
                        P += 2;
                        continue;
                    }
                    ++P;
                    break;
                }
                zapisz(d);
                ++P;
            }
        } else if (c == 0 && !FEndOfFile) {
            ZeroByteAt(P, true);
        } else {
            break;
        }
    }
    // TokenString then returns the decoded bytes from FTokenPtr up to S, not the source text.
    FStringPtr = S;
    FToken = rodzaj == 0 ? toString : rodzaj;
}

void TQVParser::ScanXMLText()
{
    FWasEndOfLine = false;
    // After '>' this is element content up to '<'; the '"' that started it belongs to the text.
    // Otherwise it is an attribute value: the opening quote is left out, and the value ends at '"'
    // or '<'.
    const bool tresc = FToken == '>';
    if (!tresc) {
        ++P;
        FTokenPtr = P;
    } else {
        ++P;
    }
    for (;;) {
        const char c = At(P);
        if (c == 0) {
            ZeroByteAt(P, false);
            continue;
        }
        if (c == '<')
            break;
        if (c == '"' && !tresc)
            break;
        MinietyZnakTekstu(c);
        ++P;
    }
    // The closing quote is consumed but lies outside the text that FStringPtr ends.
    FStringPtr = P;
    if (At(P) == '"')
        ++P;
}

// Some tokens are accepted for a wanted kind other than their own. An integer accepts a string
// holding an integer or "N"/"T". A float accepts a string or an integer. An Int64 accepts an
// integer or such a string. Error always throws, so no case falls through.
void TQVParser::CheckToken(char T)
{
    if (FToken == T)
        return;
    int64_t liczba = 0;
    switch (T) {
    case toSymbol:
        Error(QStringLiteral("Spodziewany identyfikator"));
    case toString:
    case toWString:
        Error(QStringLiteral("Spodziewany tekst"));
    case toInteger:
        if (FToken == toString) {
            const QByteArray s = TokenString();
            if (TekstCalkowityParsera(s, 32, liczba) || JestSlowemLogicznym(s, liczba))
                return;
        }
        Error(QStringLiteral("Spodziewana liczba całkowita"));
    case toFloat:
        if (FToken == toString || FToken == toInteger)
            return;
        Error(QStringLiteral("Spodziewana liczba ułamkowa"));
    case toInt64:
        if (FToken == toInteger)
            return;
        if (FToken == toString) {
            const QByteArray s = TokenString();
            if (TekstCalkowityParsera(s, 64, liczba) || JestSlowemLogicznym(s, liczba))
                return;
        }
        Error(QStringLiteral("Spodziewana liczba całkowita"));
    default:
        ErrorFmt(QStringLiteral("Spodziewany znak %x"), {static_cast<int32_t>(static_cast<uint8_t>(T))});
    }
}

void TQVParser::CheckTokenSymbol(const QByteArray& Sym)
{
    if (!TokenSymbolIs(Sym))
        ErrorFmt(QStringLiteral("Spodziewany symbol %s"), {Sym});
}

bool TQVParser::TokenSymbolIs(const QByteArray& Sym) const
{
    // The comparison ignores case: "OBJECT" matches "object".
    return FToken == toSymbol && TokenString().compare(Sym, Qt::CaseInsensitive) == 0;
}

QByteArray TQVParser::TokenString() const
{
    // For strings the end is FStringPtr, the end of the decoded bytes; for any other token it is
    // FSourcePtr.
    const int64_t koniec = (FToken == toString || FToken == toWString) && FStringPtr != Nil ? FStringPtr : FSourcePtr;
    if (koniec <= FTokenPtr)
        return QByteArray();
    return QByteArray(FBuffer.data() + FTokenPtr, static_cast<qsizetype>(koniec - FTokenPtr));
}

int32_t TQVParser::TokenStringLength() const
{
    const int64_t koniec = (FToken == toString || FToken == toWString) && FStringPtr != Nil ? FStringPtr : FSourcePtr;
    return static_cast<int32_t>(std::max<int64_t>(koniec - FTokenPtr, 0));
}

int64_t TQVParser::TokenInt() const
{
    const QByteArray s = TokenString();
    int64_t wartosc = 0;
    // "N" gives 0 and "T" gives 1.
    if (TekstCalkowityParsera(s, 64, wartosc) || JestSlowemLogicznym(s, wartosc))
        return wartosc;
    Error(QStringLiteral("Spodziewana liczba całkowita"));
}

long double TQVParser::StringToFloat(const QByteArray& Tekst) const
{
    return TekstNaDoubleWymagany(Win1250NaString(Tekst));
}

int64_t TQVParser::SourcePos() const
{
    // The stream offset of the current token's first byte.
    return FOrigin + FTokenPtr;
}

int32_t TQVParser::TokenColumn() const
{
    int64_t i = FTokenPtr;
    // If an LF is still in the buffer, the column is the distance from it. Otherwise it is counted
    // from FOstatniLF: a token at offset 105 after an LF at 99 is in column 6.
    while (i > 0 && At(i - 1) != '\n')
        --i;
    if (i > 0)
        return static_cast<int32_t>(FTokenPtr - i + 1);
    // A line longer than the count holds (blanks are read without being kept) stays at it.
    return static_cast<int32_t>(std::min<int64_t>(FOrigin + FTokenPtr - FOstatniLF, INT32_MAX));
}

QString TQVParser::FormatErrStr(const QString& Message) const
{
    // The line is FSourceLine, counted so far, at the point of the error.
    return Format(QStringLiteral("%s w linii %d na pozycji %d"), {Message, FSourceLine, TokenColumn()});
}

void TQVParser::Error(const QString& Message) const
{
    throw EQVParserError(FormatErrStr(Message));
}

void TQVParser::ErrorFmt(const QString& Mask, std::initializer_list<FormatArg> Args) const
{
    Error(Format(Mask, Args));
}

// Takes one raw byte without skipping blanks, and makes it the token.
char TQVParser::ReadNextChar()
{
    // A refill here does not allow the end of the input: running out raises the end-of-file error.
    while (At(FSourcePtr) == 0)
        ZeroByteAt(FSourcePtr, false);
    const char c = At(FSourcePtr);
    if (c == '\n')
        ++FSourceLine;
    FToken = c;
    FTokenPtr = FSourcePtr;
    ++FSourcePtr;
    FStringPtr = FSourcePtr;
    return c;
}

QByteArray TQVParser::ReadTextUpTo(char Delimiter)
{
    FToken = toSymbol;
    FTokenPtr = FSourcePtr;
    FStringPtr = Nil;
    // At the end of the input the text is empty and no error is raised; otherwise a missing
    // delimiter raises one.
    if (FEndOfFile && At(FSourcePtr) == 0)
        return QByteArray();
    P = FSourcePtr;
    for (;;) {
        const char c = At(P);
        if (c == 0) {
            ZeroByteAt(P, false);
            continue;
        }
        if (c == Delimiter)
            break;
        // Lines are counted at LF, as everywhere else: counting CR numbered the lines
        // of an LF-only file wrong after every text read this way.
        MinietyZnakTekstu(c);
        ++P;
    }
    // The delimiter is not consumed: FSourcePtr stands on it.
    FSourcePtr = P;
    P = Nil;
    return QByteArray(FBuffer.data() + FTokenPtr, static_cast<qsizetype>(FSourcePtr - FTokenPtr));
}

void TQVParser::SkipTextUpTo(char Delimiter)
{
    SkipTextUpToAny(std::string_view(&Delimiter, 1));
}

void TQVParser::SkipTextUpToAny(std::string_view Delimiters)
{
    FToken = toSymbol;
    FStringPtr = Nil;
    FTokenPtr = FSourcePtr;
    if (FEndOfFile && At(FSourcePtr) == 0)
        return;
    P = FSourcePtr;
    for (;;) {
        const char c = At(P);
        if (c == 0) {
            // What has been skipped need not stay in the buffer; an error names the place.
            FTokenPtr = P;
            ZeroByteAt(P, false);
            continue;
        }
        if (Delimiters.find(c) != std::string_view::npos)
            break;
        MinietyZnakTekstu(c);
        ++P;
    }
    FSourcePtr = FTokenPtr = P;
    P = Nil;
}

void TQVParser::HexToBinary(TStream* Stream)
{
    SkipBlanks();
    uint8_t bufor[512];
    // Hex pairs are read up to '}'. Blanks between them are skipped, and each run of pairs is
    // written in chunks of at most 512 bytes.
    while (At(FSourcePtr) != '}') {
        int32_t ile = 0;
        while (ile < static_cast<int32_t>(sizeof bufor)) {
            // A pair split by the end of the bytes read waits for the rest.
            if ((At(FSourcePtr) == 0 && FSourcePtr == FSourceEnd) ||
                (At(FSourcePtr + 1) == 0 && FSourcePtr + 1 == FSourceEnd)) {
                if (FEndOfFile)
                    break;
                ReadBuffer(true);
                continue;
            }
            const char a = At(FSourcePtr);
            const char b = At(FSourcePtr + 1);
            if (!JestHex(a) || !JestHex(b))
                break;
            bufor[ile++] = static_cast<uint8_t>((WartoscHex(a) << 4) | WartoscHex(b));
            FSourcePtr += 2;
        }
        // An odd digit, as in "A}", or an input that ends without '}' leaves the chunk empty and
        // raises the error.
        if (ile == 0)
            Error(QStringLiteral("Nieprawidłowa wartość binarna"));
        Stream->WriteBuffer(bufor, ile);
        SkipBlanks();
    }
    // The '}' becomes the current token.
    NextToken();
}
