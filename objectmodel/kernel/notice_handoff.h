#pragma once
// The notice/log hand-off: a notice goes to the recorder a host registered in the class
// kernel; without one it is written to the error log and, when asked and on the main
// thread, shown in a box. Any thread may call it; other threads only log.
//
// A foundation service that lives in objectmodel/kernel/: it first asks the class kernel
// for a host's recorder, and the foundation sits below the object model.
#include "platform/rtl/interfaces.h"
#include "platform/rtl/var_rec.h"

#include <QString>
#include <cstdint>

// A host's recorder of notices (the library has no implementation of it).
class IZapisWyjatku : public virtual IInterface {
public:
    TAVRIX_INTERFACE_ID("{1FBAEB17-A430-4D82-934E-7EF0E480590F}")
    virtual int32_t ZapiszKomunikat(const QString& p_Komunikat, bool p_Pokaz, const QString& p_Tytul,
                                    int32_t p_Flaga) = 0;
};

// Shows a notice's text in the toolkit's custom message box; installed by the UI.
// nil: notices are only logged.
using TFunPokazKomunikat = void (*)(const QString& p_Tekst);
extern TFunPokazKomunikat FunPokazKomunikat;

// The recorder's answer, else 0 after logging the caption, a CR (only with a caption)
// and the message. The box shows that same text, so a message given with a caption is
// never hidden from the user.
int32_t ZglosKomunikat(const QString& p_Komunikat, bool p_Pokaz, const QString& p_Tytul = QString(),
                       int32_t p_Flaga = 0);
// The message made by the platform's Format from the mask and the arguments.
int32_t ZglosKomunikatFmt(const QString& p_Maska, const TVarRecArray& p_Argumenty, int32_t p_Flaga = 0,
                          const QString& p_Tytul = QString(), bool p_Pokaz = false);
