/*
 * Routes a notice to the recorder the class kernel provides, or else logs it and may show it
 * through the UI callback; the formatted variant only builds the message first.
 */
#include "objectmodel/kernel/notice_handoff.h"

#include "foundation/error_log.h"
#include "foundation/text_utilities.h"
#include "objectmodel/kernel/class_kernel.h"

TFunPokazKomunikat FunPokazKomunikat = nullptr;

int32_t ZglosKomunikat(const QString& p_Komunikat, bool p_Pokaz, const QString& p_Tytul, int32_t p_Flaga)
{
    IntfPtr<IZapisWyjatku> zapis;
    // A recorder found in the kernel takes over completely: nothing is logged or shown here, and
    // its answer is returned.
    if (DajJadroKlas()->DajInterfejs(zapis))
        return zapis->ZapiszKomunikat(p_Komunikat, p_Pokaz, p_Tytul, p_Flaga);
    const QString tekst = p_Tytul.isEmpty() ? p_Komunikat : p_Tytul + QLatin1Char('\r') + p_Komunikat;
    WriteErrorLog(tekst);
    if (p_Pokaz && IsMainThread() && FunPokazKomunikat)
        FunPokazKomunikat(tekst);
    return 0;
}

int32_t ZglosKomunikatFmt(const QString& p_Maska, const TVarRecArray& p_Argumenty, int32_t p_Flaga,
                          const QString& p_Tytul, bool p_Pokaz)
{
    return ZglosKomunikat(Format(p_Maska, p_Argumenty), p_Pokaz, p_Tytul, p_Flaga);
}
