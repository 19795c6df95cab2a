#pragma once
// TQVParser: the tokenizer of the text form and, in its XML mode, of XML.
//
// It reads the stream into a refilling buffer (a zero byte after the bytes read marks
// their end) and scans tokens in place: strings are decoded over their own source bytes,
// nothing is copied until a caller asks for a token's text. At a refill only the bytes
// still in use move; a token longer than four fifths of the buffer doubles it.
//
// Token codes: 0 end of input, 1 symbol, 2 8-bit string ('...' or an XML text),
// 3 integer (also $hex), 4 floating number, 5 UTF-8 string ("..."), any other value: that
// single character. Lexical failures raise EQVParserError "%s w linii %d na pozycji %d".
#include "platform/rtl/format.h"
#include "platform/rtl/object.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <vector>

class TStream;

constexpr char toEOF = 0;
constexpr char toSymbol = 1;
constexpr char toString = 2;
constexpr char toInteger = 3;
constexpr char toFloat = 4;
constexpr char toWString = 5;
// CheckToken only: an integer token, or a quoted text holding a 64-bit integer, N or T.
constexpr char toInt64 = 6;

// A text the tokenizer takes for an integer of 32 (p_Bity 32) or 64 bits: decimal or
// hexadecimal after '$', blanks and a sign in front allowed.
bool TekstCalkowityParsera(const QByteArray& p_Tekst, int p_Bity, int64_t& p_Wartosc);

// The process-wide starting size of the tokenizer's buffer.
constexpr int32_t QVParserBufSize = 131072;

// The longest symbol (a name) the tokenizer reads, as the XML library limits its names:
// a longer one is a parser error, so a name never holds more memory than this.
constexpr int32_t MaksDlugoscNazwy = 50000;

class TQVParser : public TObject {
    TAVRIX_CLASS(TQVParser, TObject)
public:
    // Reads the first token. p_RozmBufora: the starting buffer size (at least 16).
    explicit TQVParser(TStream* Stream, int32_t p_RozmBufora = QVParserBufSize);
    // Moves the stream back to the start of the current token when bytes no token used
    // remain (not for a decompression stream, which cannot go back cheaply).
    ~TQVParser() override;

    // Empty buffer, line 1, not at the end; reads the first token.
    void Reset();
    char NextToken();
    void CheckToken(char T);
    void CheckTokenSymbol(const QByteArray& S);
    // A symbol whose text equals S, ASCII letter case ignored.
    bool TokenSymbolIs(const QByteArray& S) const;
    QByteArray TokenString() const;
    int32_t TokenStringLength() const;
    // The token's text as a 64-bit integer (decimal or $hex); "N" 0, "T" 1; anything
    // else raises "Spodziewana liczba całkowita".
    int64_t TokenInt() const;
    // Raises EConvertError "'%s' nie jest poprawną liczbą zmiennoprzecinkową".
    long double StringToFloat(const QByteArray& S) const;
    // Stream offset (from where the tokenizer started) of the current token.
    int64_t SourcePos() const;
    int32_t SourceLine() const { return FSourceLine; }
    char Token() const { return FToken; }

    [[noreturn]] void Error(const QString& Message) const;
    [[noreturn]] void ErrorFmt(const QString& Mask, std::initializer_list<FormatArg> Args) const;
    // "%s w linii %d na pozycji %d": the message, the line and the current token's column.
    QString FormatErrStr(const QString& Message) const;

    // XML mode: symbols take '-', '.', ':' and bytes 0x80..0xFD; ',' makes a float; texts
    // in double quotes; every other character is a token of its own. A zero byte of the
    // input, which XML allows nowhere, is the parser error "Niedozwolony znak o kodzie 0"
    // (in the ordinary mode it ends the text, and nothing after it is read).
    bool XMLMode() const { return FXMLMode; }
    void SetXMLMode(bool p_XML) { FXMLMode = p_XML; }
    // A line break occurred inside the last text.
    bool WasEndOfLine() const { return FWasEndOfLine; }
    bool EndOfFile() const { return FEndOfFile; }

    // Character-level reading for the XML reader.
    char ReadNextChar();
    QByteArray ReadTextUpTo(char Delimiter);
    // Up to the delimiter (the first of the delimiters), which is the next character
    // then; nothing skipped is kept. The end of input raises "Nieoczekiwany koniec
    // pliku" unless it had been met already.
    void SkipTextUpTo(char Delimiter);
    void SkipTextUpToAny(std::string_view Delimiters);
    // Hexadecimal digit pairs up to '}' into Stream, then NextToken.
    void HexToBinary(TStream* Stream);

private:
    // Buffer positions are offsets into FBuffer; Nil marks an unset one.
    static constexpr int64_t Nil = -1;

    void ReadBuffer(bool AllowEOF);
    // At a zero byte at pos: refills, unless it is one of the input's own in XML mode.
    void ZeroByteAt(int64_t pos, bool AllowEOF);
    void SkipBlanks();
    // Counts lines up to the largest count (then stays there).
    void DodajLinie(int32_t p_Ile);
    // A byte of text passed over: a line feed counts a line, either end of line is noted.
    void MinietyZnakTekstu(char c);
    int32_t TokenColumn() const;
    char At(int64_t pos) const { return FBuffer[static_cast<size_t>(pos)]; }
    void ScanString();
    void ScanXMLText();
    char ScanNumber();

    TStream* FStream;
    int64_t FOrigin = 0;
    // Stream offset of the last line break dropped from the buffer (-1: none).
    int64_t FOstatniLF = -1;
    std::vector<char> FBuffer;
    int64_t FSourcePtr = 0;
    int64_t FSourceEnd = 0;
    int64_t FTokenPtr = 0;
    int64_t FStringPtr = Nil;
    int32_t FSourceLine = 1;
    char FToken = toEOF;
    bool FXMLMode = false;
    int64_t P = Nil;
    int64_t S = Nil;
    int64_t Pocz = Nil;
    bool FEndOfFile = false;
    bool FWasEndOfLine = false;
};
