/*
 * Holds the text helpers the XML writer and reader share. Encoding values map to declaration names
 * and back through one name table, and bytes move between Windows-1250 and ISO-8859-2 through two
 * 256-entry tables built on first use. Escaping is one template, Koduj, for QByteArray and
 * QString; it asks Zamiennik for each character's replacement, first to measure and then to build.
 * Decoding copies plain runs between '&' characters whole and raises through BladStalej on a
 * malformed numeric reference.
 */
#include "objectmodel/forms/xml_text.h"

#include "objectmodel/core/library_exceptions.h"
#include "platform/os/codepages.h"

#include <array>
#include <cstdio>
#include <cstring>

namespace {

// Indexed by TTypKodowaniaXML. Entry 0, tkxDomyslny, repeats the Windows-1250 name, so the default
// writes that declaration.
const char* const NazwyKodowan[] = {"windows-1250", "windows-1250", "utf-8", "ISO-8859-2", "windows-1251",
                                    "ISO-8859-1"};

// --- ISO-8859-2 -----------------------------------------------------------------

struct TTabliceISO88592 {
    std::array<uint8_t, 256> NaISO;
    std::array<uint8_t, 256> NaWin1250;
};

// Built from the Polish letters in both code pages: the bytes that differ are the
// whole translation.
const TTabliceISO88592& TabliceISO88592()
{
    // Built once, as a function-local static. Every byte first maps to itself; only letters whose
    // codes differ between the pages overwrite entries, each pair in both directions.
    static const TTabliceISO88592 tablice = [] {
        TTabliceISO88592 t{};
        for (int i = 0; i < 256; ++i)
            t.NaISO[size_t(i)] = t.NaWin1250[size_t(i)] = uint8_t(i);
        const QString litery = QStringLiteral("ąćęłńóśźżĄĆĘŁŃÓŚŹŻ");
        const QByteArray win = UnicodeToCodePage(litery, CP_WINDOWS1250, '?');
        const QByteArray iso = UnicodeToCodePage(litery, CP_ISO8859_2, '?');
        // Letters pair by position because both pages are single-byte. A letter either page lacks
        // becomes '?', and a pair where both give '?' adds nothing.
        for (qsizetype i = 0; i < win.size() && i < iso.size(); ++i) {
            const uint8_t w = uint8_t(win[i]);
            const uint8_t s = uint8_t(iso[i]);
            if (w != s) {
                t.NaISO[w] = s;
                t.NaWin1250[s] = w;
            }
        }
        return t;
    }();
    return tablice;
}

QByteArray Tlumacz(const QByteArray& p_Tekst, const std::array<uint8_t, 256>& p_Tablica)
{
    QByteArray wynik = p_Tekst;
    for (qsizetype i = 0; i < p_Tekst.size(); ++i) {
        const uint8_t b = uint8_t(p_Tekst[i]);
        if (p_Tablica[b] != b)
            wynik[i] = char(p_Tablica[b]);  // detaches only when something changes
    }
    return wynik;
}

// --- escaping -------------------------------------------------------------------

uint32_t Kod(char c) { return uint8_t(c); }
uint32_t Kod(QChar c) { return c.unicode(); }
void Dopisz(QByteArray& p_Wynik, const char* p_Z) { p_Wynik.append(p_Z); }
void Dopisz(QString& p_Wynik, const char* p_Z) { p_Wynik.append(QLatin1StringView(p_Z)); }

// What a character becomes: nullptr for itself, "" when dropped, else the entity
// (written to p_Ref for character references).
const char* Zamiennik(uint32_t c, bool p_Znormalizowany, bool p_UsunSterujace, char (&p_Ref)[8])
{
    // Markup characters are replaced whatever the flags; only the normalized form keeps > and '.
    switch (c) {
    case '&': return "&amp;";
    case '<': return "&lt;";
    case '"': return "&quot;";
    case '>': return p_Znormalizowany ? nullptr : "&gt;";
    case '\'': return p_Znormalizowany ? nullptr : "&apos;";
    default: break;
    }
    if (c >= 32)
        return nullptr;
    // TAB and LF are never dropped; CR and the other controls go only with p_UsunSterujace.
    // Example: code 9 gives "&#9;", or "&#x9;" when normalized.
    if (p_UsunSterujace && c != 9 && c != 10)
        return "";
    // The widest reference, "&#x1F;", takes 7 bytes with its terminator, within the 8-byte buffer.
    std::snprintf(p_Ref, sizeof p_Ref, p_Znormalizowany ? "&#x%X;" : "&#%u;", unsigned(c));
    return p_Ref;
}

template <class TTekst>
TTekst Koduj(const TTekst& p_Tekst, bool p_Znormalizowany, bool p_UsunSterujace)
{
    // Measured first, and by what changes: a text whose escaped form happens to have
    // the same length still needs escaping.
    char ref[8];
    int64_t dlugosc = 0;
    bool zmiana = false;
    // Kod turns a byte into 0..255 and a QChar into its UTF-16 unit, so bytes from 0x80 and
    // non-ASCII units reach Zamiennik as codes of 32 or more and pass unchanged.
    for (const auto c : p_Tekst) {
        const char* z = Zamiennik(Kod(c), p_Znormalizowany, p_UsunSterujace, ref);
        if (!z) {
            ++dlugosc;
        } else {
            zmiana = true;
            dlugosc += int64_t(std::strlen(z));
        }
    }
    if (!zmiana)
        return p_Tekst;
    TTekst wynik;
    // The first pass's length (dropped controls count zero) lets the second pass append without
    // reallocating.
    wynik.reserve(qsizetype(dlugosc));
    for (const auto c : p_Tekst) {
        if (const char* z = Zamiennik(Kod(c), p_Znormalizowany, p_UsunSterujace, ref))
            Dopisz(wynik, z);
        else
            wynik.append(c);
    }
    return wynik;
}

[[noreturn]] void BladStalej()
{
    PodniesWyjatek(QStringLiteral("Nieprawidłowa stała tekstowa"));
}

int WartoscCyfry(char16_t c, bool p_Hex)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (p_Hex && c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (p_Hex && c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

}  // namespace

QByteArray NazwaKodowaniaXML(TTypKodowaniaXML p_Kodowanie)
{
    const size_t i = size_t(p_Kodowanie);
    return QByteArray(i < std::size(NazwyKodowan) ? NazwyKodowan[i] : NazwyKodowan[0]);
}

TTypKodowaniaXML KodowanieXMLONazwie(const QByteArray& p_Nazwa)
{
    for (int i = tkxWin1250; i <= tkxISO88591; ++i)
        if (p_Nazwa.compare(QByteArray(NazwyKodowan[i]), Qt::CaseInsensitive) == 0)
            return TTypKodowaniaXML(i);
    return tkxDomyslny;
}

QByteArray Win1250NaISO88592(const QByteArray& p_Tekst)
{
    return Tlumacz(p_Tekst, TabliceISO88592().NaISO);
}

QByteArray ISO88592NaWin1250(const QByteArray& p_Tekst)
{
    return Tlumacz(p_Tekst, TabliceISO88592().NaWin1250);
}

QByteArray KodujTekstXML(const QByteArray& p_Tekst, bool p_Znormalizowany, bool p_UsunSterujace)
{
    return Koduj(p_Tekst, p_Znormalizowany, p_UsunSterujace);
}

QString KodujTekstXMLWide(const QString& p_Tekst, bool p_Znormalizowany, bool p_UsunSterujace)
{
    return Koduj(p_Tekst, p_Znormalizowany, p_UsunSterujace);
}

QString DekodujTekstXML(const QString& p_Tekst)
{
    qsizetype amp = p_Tekst.indexOf(QLatin1Char('&'));
    if (amp < 0)
        return p_Tekst;
    static const struct {
        QLatin1StringView Nazwa;
        char16_t Znak;
    } nazwane[] = {{QLatin1StringView("&amp;"), '&'},
                   {QLatin1StringView("&apos;"), '\''},
                   {QLatin1StringView("&gt;"), '>'},
                   {QLatin1StringView("&lt;"), '<'},
                   {QLatin1StringView("&quot;"), '"'}};
    const qsizetype n = p_Tekst.size();
    const char16_t* t = reinterpret_cast<const char16_t*>(p_Tekst.constData());
    QString wynik;
    wynik.reserve(n);
    wynik.append(p_Tekst.constData(), amp);
    qsizetype i = amp;
    while (i < n) {
        if (t[i] != '&') {
            // Plain text up to the next '&', or to the end, is appended in one piece.
            const qsizetype nast = p_Tekst.indexOf(QLatin1Char('&'), i);
            const qsizetype koniec = nast < 0 ? n : nast;
            wynik.append(p_Tekst.constData() + i, koniec - i);
            i = koniec;
            continue;
        }
        if (i + 1 < n && t[i + 1] == '#') {
            qsizetype j = i + 2;
            // Only a lowercase 'x' selects hexadecimal; in "&#X41;" the 'X' fails as a decimal
            // digit and raises.
            const bool hex = j < n && t[j] == 'x';
            if (hex)
                ++j;
            const qsizetype cyfryOd = j;
            uint32_t kod = 0;
            for (; j < n && t[j] != ';'; ++j) {
                const int d = WartoscCyfry(t[j], hex);
                if (d < 0)
                    BladStalej();
                kod = kod * (hex ? 16 : 10) + uint32_t(d);
                if (kod > 0x10FFFF)
                    BladStalej();  // also stops a digit run before it overflows
            }
            // "&#;" with no digits, or reaching the end without ';', raises. Example: "&#x41;"
            // leaves j on ';' with kod 0x41, appends 'A' and resumes after the ';'.
            if (j == cyfryOd || j >= n)
                BladStalej();
            // Codes above 0xFFFF need two UTF-16 units: fromUcs4 gives the surrogate pair, so
            // 0x1F600 becomes two QChars.
            if (kod > 0xFFFF) {
                const char32_t znak = kod;
                wynik.append(QString::fromUcs4(&znak, 1));
            } else {
                wynik.append(QChar(char16_t(kod)));
            }
            i = j + 1;
            continue;
        }
        bool znany = false;
        for (const auto& e : nazwane) {
            // mid is clamped at the end of the text, so a name that would run past it fails to
            // match.
            if (QStringView(p_Tekst).mid(i, e.Nazwa.size()) == e.Nazwa) {
                wynik.append(QChar(e.Znak));
                i += e.Nazwa.size();
                znany = true;
                break;
            }
        }
        if (znany)
            continue;
        // Another entity stays as written, up to and including its ';'.
        const qsizetype sr = p_Tekst.indexOf(QLatin1Char(';'), i);
        // Without a ';' the rest of the text is copied and the loop ends.
        const qsizetype koniec = sr < 0 ? n : sr + 1;
        wynik.append(p_Tekst.constData() + i, koniec - i);
        i = koniec;
    }
    return wynik;
}
