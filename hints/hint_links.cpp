#include "hints/hint_links.h"

#include "foundation/environment.h"
#include "hints/hint_controller.h"
#include "hints/hint_window.h"
#include "objectmodel/core/library_exceptions.h"
#include "platform/os/mail.h"
#include "platform/os/shell.h"
#include "platform/rtl/ascii_text.h"
#include "platform/rtl/string_list.h"
#include "ui/cursors.h"
#include "ui/message_boxes.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QMouseEvent>
#include <QPointer>
#include <QStringDecoder>
#include <QTimer>
#include <QWindow>
#include <mutex>

namespace {

std::mutex& SygnalLock()
{
    static std::mutex lock;
    return lock;
}

std::function<void()>& Sygnal()
{
    static std::function<void()> sygnal;
    return sygnal;
}

bool Pusty(const QString& p_Tekst) { return p_Tekst.trimmed().isEmpty(); }

// The exception's text in the error box the original's message loop showed.
void PokazWyjatek(const std::exception& e)
{
    const auto* wyjatek = dynamic_cast<const Exception*>(&e);
    Komunikat(wyjatek ? wyjatek->Message() : QString::fromLocal8Bit(e.what()), mtError);
}

} // namespace

void SygnalDzwiekowy()
{
    std::function<void()> sygnal;
    {
        std::lock_guard guard(SygnalLock());
        sygnal = Sygnal();
    }
    if (sygnal)
        sygnal();
    else
        QApplication::beep();
}

void UstawSygnalDzwiekowy(std::function<void()> p_Sygnal)
{
    std::lock_guard guard(SygnalLock());
    Sygnal() = std::move(p_Sygnal);
}

namespace {

// The types of file a link may open: documents read in a viewer or an editor. Nothing
// that runs (programs, scripts, launchers, libraries, installers) and nothing whose
// viewer runs code that comes with it (web pages, SVG images, office files with macros).
bool TypDokumentu(const QMimeType& p_Typ)
{
    static const QStringList dokumenty = {
        QStringLiteral("application/pdf"),
        QStringLiteral("application/rtf"),
        QStringLiteral("application/msword"),
        QStringLiteral("application/vnd.ms-excel"),
        QStringLiteral("application/vnd.ms-powerpoint"),
        QStringLiteral("application/vnd.openxmlformats-officedocument.wordprocessingml.document"),
        QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"),
        QStringLiteral("application/vnd.openxmlformats-officedocument.presentationml.presentation"),
        QStringLiteral("application/vnd.oasis.opendocument.text"),
        QStringLiteral("application/vnd.oasis.opendocument.spreadsheet"),
        QStringLiteral("application/vnd.oasis.opendocument.presentation"),
        QStringLiteral("application/vnd.oasis.opendocument.graphics"),
        QStringLiteral("application/xml"),
        QStringLiteral("text/plain"),
        QStringLiteral("text/csv"),
    };
    if (dokumenty.contains(p_Typ.name()))
        return true;
    return p_Typ.name().startsWith(QLatin1String("image/")) && !p_Typ.inherits(QStringLiteral("application/xml")) &&
           !p_Typ.name().startsWith(QLatin1String("image/svg"));
}

// What the file's bytes say it is. A desktop that types files by their content opens them
// by it, so the content passes the same list as the name: an HTML page named ".txt", an
// SVG image named ".png" or an XHTML page named ".xml" is a web page whatever its name.
// Content that names no viewer of its own (bytes of no known kind, an empty file, the
// zip or compound-file container that office documents are stored in) leaves the choice
// to the name, which has passed on its own.
bool TrescDokumentu(const QMimeType& p_Typ)
{
    static const QStringList bezWlasnegoTypu = {
        QStringLiteral("application/octet-stream"),
        QStringLiteral("application/x-zerosize"),
        QStringLiteral("application/zip"),
        QStringLiteral("application/x-ole-storage"),
    };
    return TypDokumentu(p_Typ) || bezWlasnegoTypu.contains(p_Typ.name());
}

// How much of an XML file is read for its prolog; a longer prolog is no document's.
constexpr qint64 NajdluzszyProlog = 1 << 20;

// The prolog of an XML text, the parts before its root element, walked one by one.
class TPrologXml {
public:
    explicit TPrologXml(QString p_Tekst) : FTekst(std::move(p_Tekst)) {}

    // Whether a part asks for a stylesheet ("<?xml-stylesheet ...?>"): a browser that
    // opens the file runs the stylesheet and shows the page it makes, scripts and all.
    // A prolog that does not end within the text counts as asking.
    bool ProsiOArkuszStylu()
    {
        for (;;) {
            while (FPoz < FTekst.size() && (FTekst.at(FPoz).isSpace() || FTekst.at(FPoz) == QChar::ByteOrderMark))
                ++FPoz;
            if (Jest("<?")) {
                qsizetype k = FPoz + 2;
                while (k < FTekst.size() && !FTekst.at(k).isSpace() && FTekst.at(k) != u'?')
                    ++k;
                const QStringView cel = QStringView(FTekst).sliced(FPoz + 2, k - FPoz - 2);
                if (cel.compare(u"xml-stylesheet", Qt::CaseInsensitive) == 0 || !ZaKoncem("?>"))
                    return true;
            } else if (Jest("<!--")) {
                if (!ZaKoncem("-->"))
                    return true;
            } else if (Jest("<!DOCTYPE")) {
                if (!ZaDoctype())
                    return true;
            } else {
                // The root element, or text that is no XML.
                return false;
            }
        }
    }

private:
    bool Jest(const char* p_Poczatek) const
    {
        return QStringView(FTekst).sliced(FPoz).startsWith(QLatin1StringView(p_Poczatek), Qt::CaseInsensitive);
    }
    // Past the next p_Koniec; False when none comes.
    bool ZaKoncem(const char* p_Koniec)
    {
        const QLatin1StringView koniec(p_Koniec);
        const qsizetype k = FTekst.indexOf(koniec, FPoz);
        FPoz = k < 0 ? FTekst.size() : k + koniec.size();
        return k >= 0;
    }
    // Past the document type and its internal subset, whose quoted values, comments and
    // instructions may hold any of "[", "]" and ">".
    bool ZaDoctype()
    {
        int glebokosc = 0;
        QChar cudzyslow;
        while (FPoz < FTekst.size()) {
            const QChar c = FTekst.at(FPoz);
            if (!cudzyslow.isNull()) {
                if (c == cudzyslow)
                    cudzyslow = QChar();
            } else if (c == u'"' || c == u'\'') {
                cudzyslow = c;
            } else if (Jest("<!--")) {
                if (!ZaKoncem("-->"))
                    return false;
                continue;
            } else if (Jest("<?")) {
                if (!ZaKoncem("?>"))
                    return false;
                continue;
            } else if (c == u'[') {
                ++glebokosc;
            } else if (c == u']') {
                --glebokosc;
            } else if (c == u'>' && glebokosc <= 0) {
                ++FPoz;
                return true;
            }
            ++FPoz;
        }
        return false;
    }

    const QString FTekst;
    qsizetype FPoz = 0;
};

// Whether an XML file asks for a stylesheet before its root element; a file that cannot
// be read counts as asking.
bool XmlZArkuszemStylu(const QString& p_Plik)
{
    QFile plik(p_Plik);
    if (!plik.open(QIODevice::ReadOnly))
        return true;
    const QByteArray bajty = plik.read(NajdluzszyProlog);
    // The markup is ASCII in every encoding of XML but UTF-16 and UTF-32, which are
    // decoded as such.
    const auto kodowanie = QStringConverter::encodingForData(bajty, u'<').value_or(QStringConverter::Latin1);
    return TPrologXml(QStringDecoder(kodowanie).decode(bajty)).ProsiOArkuszStylu();
}

} // namespace

bool DokumentDoOtwarcia(const QString& p_Cel)
{
    const QFileInfo plik(p_Cel);
    if (!plik.exists() || !plik.isFile())
        return false;
    // A link to a file is judged by the file too, under its own name.
    const QFileInfo cel(plik.canonicalFilePath());
    if (!cel.isFile() || cel.isExecutable() || plik.isExecutable())
        return false;
    const QMimeDatabase typy;
    bool xml = false;
    for (const QMimeType& typ : {typy.mimeTypeForFile(plik), typy.mimeTypeForFile(cel)}) {
        if (!TypDokumentu(typ))
            return false;
        xml = xml || typ.inherits(QStringLiteral("application/xml"));
    }
    const QMimeType tresc = typy.mimeTypeForFile(cel, QMimeDatabase::MatchContent);
    if (!TrescDokumentu(tresc))
        return false;
    // An XML document is opened by a browser on many desktops.
    return !(xml || tresc.inherits(QStringLiteral("application/xml"))) || !XmlZArkuszemStylu(cel.filePath());
}

bool WyslijMailMAPI(const QString& Do, const QString& Temat, const QString& Tresc, const QString& DoWiadomosci,
                    const QString& Zalaczniki)
{
    TWiadomoscPocztowa wiadomosc;
    wiadomosc.Do = Do;
    wiadomosc.Temat = Temat;
    wiadomosc.Tresc = Tresc;
    if (!DoWiadomosci.isEmpty()) {
        TStringList kopie;
        kopie.SetDelimiter(QLatin1Char(';'));
        kopie.SetDelimitedText(DoWiadomosci);
        for (int32_t i = 0; i < kopie.Count(); ++i)
            wiadomosc.DoWiadomosci << kopie[i];
    }
    TStringList pliki;
    pliki.SetText(Zalaczniki);
    for (int32_t i = 0; i < pliki.Count(); ++i)
        wiadomosc.Zalaczniki << pliki[i];
    switch (OtworzKompozytorPoczty(wiadomosc)) {
    case TWynikPoczty::Otwarto:
        return true;
    case TWynikPoczty::BrakProgramu:
        Komunikat(QStringLiteral("Nie udało się załadować biblioteki: ") + ProgramPoczty(), mtWarning);
        return false;
    case TWynikPoczty::NieUruchomiono:
        return false;
    }
    return false;
}

// ====================================== the window's mouse ======================================

bool TOknoPodpowiedzi::LinkWPunkcie(QPoint p_Punkt, const TElemDispListy*& p_Element) const
{
    for (const TElemDispListy* e : FUklad.ListaLinkow)
        if (e->NrLinku && p_Punkt.x() >= e->XPocz && p_Punkt.x() < e->XKon && p_Punkt.y() >= e->YPocz &&
            p_Punkt.y() < e->YKon) {
            p_Element = e;
            return true;
        }
    p_Element = nullptr;
    return false;
}

void TOknoPodpowiedzi::mousePressEvent(QMouseEvent* p_Event) { FormMouseDown(p_Event); }
void TOknoPodpowiedzi::mouseMoveEvent(QMouseEvent* p_Event) { FormMouseMove(p_Event); }
void TOknoPodpowiedzi::mouseReleaseEvent(QMouseEvent* p_Event) { FormMouseUp(p_Event); }

void TOknoPodpowiedzi::leaveEvent(QEvent* p_Event)
{
    TQVFormBazowe::leaveEvent(p_Event);
    if (FAktywnyLink) {
        const TElemDispListy* stary = FAktywnyLink;
        FAktywnyLink = nullptr;
        update(QRect(QPoint(stary->XPocz, stary->YPocz), QPoint(stary->XKon, stary->YKon)));
    }
}

void TOknoPodpowiedzi::FormMouseDown(QMouseEvent* p_Event)
{
    LinkWPunkcie(p_Event->position().toPoint(), FKliknietyLink);
    if (FKliknietyLink || p_Event->button() != Qt::LeftButton)
        return;
    // Pressed beside the links: the user drags the window.
    setCursor(KursorEkranu(crChwyt));
    QWindow* okno = windowHandle();
    if (okno && okno->startSystemMove())
        return;
    // The system cannot move it for the user (offscreen, some desktops): the window
    // follows the mouse itself.
    FPrzeciaganie = true;
    FPoczatekPrzeciagania = p_Event->globalPosition().toPoint() - pos();
}

void TOknoPodpowiedzi::FormMouseMove(QMouseEvent* p_Event)
{
    if (FPrzeciaganie) {
        move(p_Event->globalPosition().toPoint() - FPoczatekPrzeciagania);
        return;
    }
    const TElemDispListy* link = nullptr;
    LinkWPunkcie(p_Event->position().toPoint(), link);
    setCursor(KursorEkranu(link ? crPalec : crRaczka));
    if (link != FAktywnyLink) {
        const TElemDispListy* stary = FAktywnyLink;
        FAktywnyLink = link;
        for (const TElemDispListy* e : {stary, link})
            if (e)
                update(QRect(QPoint(e->XPocz, e->YPocz), QPoint(e->XKon, e->YKon)));
    }
}

void TOknoPodpowiedzi::FormMouseUp(QMouseEvent* p_Event)
{
    if (FPrzeciaganie) {
        FPrzeciaganie = false;
        setCursor(KursorEkranu(crRaczka));
        return;
    }
    const TElemDispListy* link = nullptr;
    LinkWPunkcie(p_Event->position().toPoint(), link);
    const TElemDispListy* klikniety = FKliknietyLink;
    FKliknietyLink = nullptr;
    // Only a release on the very run the button went down on acts.
    if (!link || link != klikniety)
        return;
    try {
        WykonajLink(*link);
    } catch (const std::exception& e) {
        PokazWyjatek(e);
    }
}

void TOknoPodpowiedzi::WykonajLink(const TElemDispListy& p_Element)
{
    const int32_t nr = p_Element.NrLinku - 1;
    const QString cel = nr >= 0 && nr < FUklad.TresciLinkow.size() ? FUklad.TresciLinkow.at(nr) : QString();
    const qsizetype dwukropek = cel.indexOf(QLatin1Char(':'));
    const QString schemat = dwukropek < 0 ? QString() : cel.left(dwukropek);
    const QString reszta = dwukropek < 0 ? QString() : cel.mid(dwukropek + 1);

    // A web link opens a web address or nothing (never the file of that name).
    if (SameText(schemat, u"http") || SameText(schemat, u"https")) {
        if (!Pusty(cel) && !OpenUrl(cel))
            SygnalDzwiekowy();
    } else if (SameText(schemat, u"ftp")) {
        if (!Pusty(cel) && !ShellOpen(cel, SW_SHOWNORMAL))
            SygnalDzwiekowy();
    } else if (SameText(schemat, u"mailto")) {
        LinkMail(reszta);
    } else if (SameText(schemat, u"cenwiad")) {
        LinkCentrum(reszta);
    } else if (SameText(schemat, u"proc")) {
        if (!FProcLinkOnClick)
            throw QVException(QStringLiteral("brak procedury"));
        // The procedure is held here too, in case it closes the window.
        const TProcLinkOnClick procedura = FProcLinkOnClick;
        procedura->Invoke(reszta);
    } else if (!Pusty(cel)) {
        if (DokumentDoOtwarcia(cel))
            ShellOpen(cel, SW_SHOWNORMAL);
        else
            SygnalDzwiekowy();
    }
}

void TOknoPodpowiedzi::WstrzymajZegar(bool& p_Wstrzymany)
{
    p_Wstrzymany = Zegar->isActive();
    if (p_Wstrzymany)
        Zegar->stop();
}

void TOknoPodpowiedzi::WznowZegar(bool p_Wstrzymany)
{
    if (p_Wstrzymany)
        Zegar->start();
}

void TOknoPodpowiedzi::LinkMail(const QString& p_Cel)
{
    const QStringList czesci = p_Cel.split(QLatin1Char('|'));
    QString zalaczniki;
    for (qsizetype i = 3; i < czesci.size(); ++i)
        zalaczniki += czesci.at(i) + QLatin1Char('\r');
    bool wstrzymany = false;
    if (FTrwaWysKom == 0)
        WstrzymajZegar(wstrzymany);
    UstawNaWierzchu(false);
    QPointer<TOknoPodpowiedzi> ja(this);
    FTrwaWysMaila = true;
    try {
        WyslijMailMAPI(czesci.value(0), czesci.value(1), czesci.value(2), QString(), zalaczniki);
    } catch (...) {
        if (ja)
            FTrwaWysMaila = false;
        throw;
    }
    if (!ja)
        return;
    FTrwaWysMaila = false;
    if (FStan == sopZamkniete) {
        RozpocznijZamykanie();
        return;
    }
    // The composer runs on its own: the band follows the application's state, so the
    // notice does not cover the composer once it takes the activation.
    UstawNaWierzchu();
    WznowZegar(wstrzymany);
}

void TOknoPodpowiedzi::LinkCentrum(const QString& p_Cel)
{
    const auto hak = CentrumWiadomosci;
    if (!hak) {
        SygnalDzwiekowy();
        return;
    }
    const QStringList czesci = p_Cel.split(QLatin1Char('|'));
    bool wstrzymany = false;
    if (!FTrwaWysMaila && FTrwaWysKom == 0)
        WstrzymajZegar(wstrzymany);
    QPointer<TOknoPodpowiedzi> ja(this);
    ++FTrwaWysKom;
    try {
        hak(czesci.value(0), czesci.value(1));
    } catch (...) {
        if (ja)
            --FTrwaWysKom;
        throw;
    }
    if (!ja)
        return;
    --FTrwaWysKom;
    if (FTrwaWysKom > 0 || FTrwaWysMaila)
        return;
    if (FStan == sopZamkniete)
        RozpocznijZamykanie();
    else
        WznowZegar(wstrzymany);
}
