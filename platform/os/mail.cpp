#include "platform/os/mail.h"

#include "platform/os/shell.h"

#include <QStandardPaths>
#include <QUrl>
#include <mutex>

namespace {

std::mutex& SciezkaLock()
{
    static std::mutex lock;
    return lock;
}

std::optional<QString>& SciezkaUstawiona()
{
    static std::optional<QString> sciezka;
    return sciezka;
}

QString SciezkaProgramu()
{
    {
        std::lock_guard guard(SciezkaLock());
        if (SciezkaUstawiona())
            return *SciezkaUstawiona();
    }
    return QStandardPaths::findExecutable(ProgramPoczty());
}

} // namespace

QString ProgramPoczty() { return QStringLiteral("xdg-email"); }

QStringList ArgumentyPoczty(const TWiadomoscPocztowa& p_Wiadomosc)
{
    QStringList argumenty{QStringLiteral("--utf8")};
    for (const QString& kopia : p_Wiadomosc.DoWiadomosci)
        if (!kopia.isEmpty())
            argumenty << QStringLiteral("--cc") << kopia;
    if (!p_Wiadomosc.Temat.isEmpty())
        argumenty << QStringLiteral("--subject") << p_Wiadomosc.Temat;
    if (!p_Wiadomosc.Tresc.isEmpty())
        argumenty << QStringLiteral("--body") << p_Wiadomosc.Tresc;
    for (const QString& plik : p_Wiadomosc.Zalaczniki)
        if (!plik.isEmpty())
            argumenty << QStringLiteral("--attach") << plik;
    // "?" or "&" in the recipient would add headers (or attachments) to the address.
    argumenty << QStringLiteral("mailto:") +
                     QString::fromLatin1(QUrl::toPercentEncoding(p_Wiadomosc.Do, QByteArrayLiteral("@+")));
    return argumenty;
}

TWynikPoczty OtworzKompozytorPoczty(const TWiadomoscPocztowa& p_Wiadomosc)
{
    const QString program = SciezkaProgramu();
    if (program.isEmpty())
        return TWynikPoczty::BrakProgramu;
    return LaunchDetached(program, ArgumentyPoczty(p_Wiadomosc)) ? TWynikPoczty::Otwarto
                                                                 : TWynikPoczty::NieUruchomiono;
}

void SetMailComposerPath(std::optional<QString> p_Sciezka)
{
    std::lock_guard guard(SciezkaLock());
    SciezkaUstawiona() = std::move(p_Sciezka);
}
